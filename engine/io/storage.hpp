#pragma once

namespace vw::io {

// Makes the files written so far outlast the program. A browser keeps them in IndexedDB and
// needs this after each write; the desktop's file system keeps them by itself.
void persist_files();

} // namespace vw::io
