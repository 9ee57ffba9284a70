#include "engine/io/storage.hpp"

namespace vw::io {

void persist_files() {}

} // namespace vw::io
