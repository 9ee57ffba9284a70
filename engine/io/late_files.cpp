#include "engine/io/late_files.hpp"

namespace vw::io {

bool late_file_pending(const std::string&) {
    return false;
}

} // namespace vw::io
