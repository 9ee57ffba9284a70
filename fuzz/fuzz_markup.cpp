// Any text as rich-text markup (texts that carry outside words, like a popup's): parsing never
// fails, and escaped text comes back as it was, line by line, in white.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/text_block.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<vw::TextLineRuns> lines = vw::markup_lines(text);
    if (lines.empty()) std::abort();
    std::vector<vw::TextLineRuns> plain;
    vw::plain_lines(text, plain);
    std::vector<vw::TextLineRuns> escaped = vw::markup_lines(vw::escape_markup(text));
    if (escaped.size() != plain.size()) std::abort();
    for (size_t i = 0; i < plain.size(); ++i) {
        std::string joined;
        for (const vw::TextRun& run : escaped[i]) {
            if (run.bold || !(run.color == vw::Color::white())) std::abort();
            joined += run.text;
        }
        if (joined != plain[i][0].text) std::abort();
    }
    return 0;
}
