/*
 * Persisting does nothing here, and files always count as kept.
 */
#include "engine/io/storage.hpp"

namespace vw::io {

void persist_files() {}

FilesKept files_kept() {
    return FilesKept::Kept;
}

} // namespace vw::io
