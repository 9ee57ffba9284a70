#include <emscripten.h>

#include "engine/io/storage.hpp"

namespace vw::io {

void persist_files() {
    EM_ASM({ Module.vwPersistFiles(); });
}

} // namespace vw::io
