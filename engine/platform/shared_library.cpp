#include "engine/platform/shared_library.hpp"

#include <dlfcn.h>

namespace vw {

SharedLibrary::SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* SharedLibrary::find(const char* symbol) const {
    return handle_ ? dlsym(handle_, symbol) : nullptr;
}

} // namespace vw
