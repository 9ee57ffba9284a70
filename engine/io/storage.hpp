#pragma once

namespace vw::io {

// Makes the files written so far outlast the program. A browser keeps them in IndexedDB and
// needs this after each write; the desktop's file system keeps them by itself.
void persist_files();

// Whether the files written here outlast the program. A browser may have no storage for the
// page (some private modes), or leave the saving to another tab of the game, which holds the
// page's lock on them; either way the files still work until the page closes.
enum class FilesKept { Kept, NoStorage, OtherTab };
FilesKept files_kept();

} // namespace vw::io
