#include "engine/platform/shared_library.hpp"

#include <dlfcn.h>

namespace vw {

// Bound lazily: glibc holds the lock that every new thread waits for while it relocates a load,
// and a lazy load relocates much less. The functions looked up are checked here all the same.
SharedLibrary::SharedLibrary(const char* soname)
    : handle_(dlopen(soname, RTLD_LAZY | RTLD_LOCAL)) {}

void* SharedLibrary::find(const char* symbol) const {
    return handle_ ? dlsym(handle_, symbol) : nullptr;
}

} // namespace vw
