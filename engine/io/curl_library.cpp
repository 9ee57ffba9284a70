#include "engine/io/curl_library.hpp"

#include "engine/platform/shared_library.hpp"

namespace vw::io {

namespace {
bool bind_all(const SharedLibrary& lib, CurlLibrary& c) {
    return lib.bind("curl_easy_init", c.easy_init) && lib.bind("curl_easy_setopt", c.easy_setopt) &&
           lib.bind("curl_easy_getinfo", c.easy_getinfo) &&
           lib.bind("curl_easy_cleanup", c.easy_cleanup) &&
           lib.bind("curl_multi_init", c.multi_init) &&
           lib.bind("curl_multi_add_handle", c.multi_add_handle) &&
           lib.bind("curl_multi_remove_handle", c.multi_remove_handle) &&
           lib.bind("curl_multi_perform", c.multi_perform) &&
           lib.bind("curl_multi_poll", c.multi_poll) &&
           lib.bind("curl_multi_wakeup", c.multi_wakeup) &&
           lib.bind("curl_multi_info_read", c.multi_info_read) &&
           lib.bind("curl_multi_cleanup", c.multi_cleanup);
}

// curl's global state lives as long as the process.
const CurlLibrary* load() {
    // The soname every libcurl since 7.16 has had.
    SharedLibrary lib("libcurl.so.4");
    static CurlLibrary curl;
    decltype(&::curl_global_init) global_init = nullptr;
    if (!bind_all(lib, curl) || !lib.bind("curl_global_init", global_init) ||
        global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &curl;
}
} // namespace

const CurlLibrary* curl_library() {
    static const CurlLibrary* curl = load(); // a second thread waits for the first's load
    return curl;
}

} // namespace vw::io
