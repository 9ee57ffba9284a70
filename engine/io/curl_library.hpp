#pragma once
#include <curl/curl.h>

namespace vw::io {

// libcurl and the forty-odd libraries under it are loaded by the first GET, on its worker, not
// linked: linked in, they cost every start of the game some 12 ms before main() runs, for a check
// that can wait.
struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_cleanup) multi_cleanup;
};

// Loads and initialises libcurl once for the process, from any thread; the first call takes
// milliseconds. Null when the library is missing or too old to have every function above.
const CurlLibrary* curl_library();

} // namespace vw::io
