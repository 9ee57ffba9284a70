// Any bytes as the progress file: the reader always reaches the end, and the progress read from
// them writes back and reads again to the same values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/io/typed_values.hpp"
#include "game/globals/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vw::io::TypedReader in(bytes);
    for (size_t steps = 0; !in.at_end(); ++steps)
        if (steps > size || (!in.next() && !in.at_end())) std::abort();
    vw::game::Progress p;
    vw::game::read_progress(bytes, p);
    if (!std::isfinite(p.easier_diff_highscore) || !std::isfinite(p.lifetime_num_hats_hit))
        std::abort();
    vw::game::Progress again;
    vw::game::read_progress(vw::game::progress_bytes(p), again);
    if (again.easier_diff_highscore != p.easier_diff_highscore ||
        again.harder_diff_highscore != p.harder_diff_highscore ||
        again.progress_flag != p.progress_flag)
        std::abort();
    return 0;
}
