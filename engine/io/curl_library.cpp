#include "engine/io/curl_library.hpp"

#include <dlfcn.h>

#include <mutex>

namespace vw::io {

namespace {
// The soname every libcurl since 7.16 has had.
constexpr char LIBRARY[] = "libcurl.so.4";

template <class Fn> bool bind(void* lib, const char* symbol, Fn& fn) {
    fn = reinterpret_cast<Fn>(dlsym(lib, symbol));
    return fn != nullptr;
}

bool bind_all(void* lib, CurlLibrary& c) {
    return bind(lib, "curl_easy_init", c.easy_init) &&
           bind(lib, "curl_easy_setopt", c.easy_setopt) &&
           bind(lib, "curl_easy_getinfo", c.easy_getinfo) &&
           bind(lib, "curl_easy_cleanup", c.easy_cleanup) &&
           bind(lib, "curl_multi_init", c.multi_init) &&
           bind(lib, "curl_multi_add_handle", c.multi_add_handle) &&
           bind(lib, "curl_multi_remove_handle", c.multi_remove_handle) &&
           bind(lib, "curl_multi_perform", c.multi_perform) &&
           bind(lib, "curl_multi_poll", c.multi_poll) &&
           bind(lib, "curl_multi_wakeup", c.multi_wakeup) &&
           bind(lib, "curl_multi_info_read", c.multi_info_read) &&
           bind(lib, "curl_multi_cleanup", c.multi_cleanup);
}

// Never unloaded: curl's global state lives as long as the process.
const CurlLibrary* load() {
    void* lib = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static CurlLibrary curl;
    decltype(&::curl_global_init) global_init = nullptr;
    if (!bind_all(lib, curl) || !bind(lib, "curl_global_init", global_init) ||
        global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &curl;
}
} // namespace

const CurlLibrary* curl_library() {
    static std::once_flag once;
    static const CurlLibrary* curl = nullptr;
    std::call_once(once, [] { curl = load(); });
    return curl;
}

} // namespace vw::io
