#include <emscripten.h>

#include "engine/io/storage.hpp"

namespace vw::io {

void persist_files() {
    EM_ASM({ Module.vwPersistFiles(); });
}

// The page found out before the program started (storage_web.js).
FilesKept files_kept() {
    switch (EM_ASM_INT({ return Module.vwFilesKept; })) {
    case 1:
        return FilesKept::NoStorage;
    case 2:
        return FilesKept::OtherTab;
    default:
        return FilesKept::Kept;
    }
}

} // namespace vw::io
