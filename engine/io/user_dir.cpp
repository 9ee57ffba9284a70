#include "engine/io/user_dir.hpp"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <cstdlib>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/io/files.hpp"

namespace vw::io {

namespace {
constexpr const char* ORG = "vortel";
constexpr const char* APP = "vortel-wizard";
constexpr const char* DEVICE_ID_FILE = "device.id";
// An id is a line of some 32 characters; a larger file holds none.
constexpr size_t MAX_ID_BYTES = 4096;

std::string trimmed(std::string s) {
    auto end = s.find_last_not_of(" \t\r\n");
    s.erase(end == std::string::npos ? 0 : end + 1);
    auto begin = s.find_first_not_of(" \t\r\n");
    return begin == std::string::npos ? std::string() : s.substr(begin);
}

bool is_usable_dir(const char* path) {
    struct stat st;
    return path && path[0] == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Why HOME cannot hold the saves: it is set to a folder by absolute path, or it says why not.
std::string home_fault(const char* home) {
    if (!home) return "HOME is not set";
    if (home[0] != '/') return std::string("HOME (") + home + ") is no absolute path";
    return std::string("HOME (") + home + ") names no folder";
}

// SDL joins XDG_DATA_HOME, or else HOME, as it finds them: an empty or relative value would put
// the saves under the filesystem root or the working directory. The XDG rules say to ignore such
// a value; for a HOME that names no directory, the account's home stands in, as a login would
// have set it. Returns what was wrong with HOME when nothing could stand in, else nothing.
std::string mend_environment() {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] != '/') ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (is_usable_dir(home)) return {};
    const struct passwd* account = ::getpwuid(::getuid());
    if (account && is_usable_dir(account->pw_dir)) {
        ::setenv("HOME", account->pw_dir, 1);
        return {};
    }
    std::string fault = home_fault(home);
    ::unsetenv("HOME");
    return fault;
}

std::string platform_data_dir() {
    std::string home_fault = mend_environment();
    char* pref = SDL_GetPrefPath(ORG, APP);
    if (!pref) {
        // SDL would say HOME is not set, when it may have been set to a file.
        if (!home_fault.empty() && !std::getenv("XDG_DATA_HOME"))
            SDL_SetError("%s, and the account has no home folder", home_fault.c_str());
        return {};
    }
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

std::string random_id() {
    unsigned char raw[16];
    randombytes_buf(raw, sizeof raw);
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (unsigned char b : raw) {
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}
} // namespace

std::string user_data_dir(const std::string& override_dir) {
    std::string dir = override_dir.empty() ? platform_data_dir() : override_dir;
    if (dir.empty()) return dir;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    make_dirs(dir);
    return dir;
}

std::string device_id(const std::string& data_dir, const std::string& machine_id_path) {
    std::string kept = join_path(data_dir, DEVICE_ID_FILE);
    remove_leftover_temporaries(kept);
    std::string text;
    if (read_file(machine_id_path, text, MAX_ID_BYTES) == 0 && !trimmed(text).empty())
        return trimmed(text);
    if (read_file(kept, text, MAX_ID_BYTES) == 0 && !trimmed(text).empty()) return trimmed(text);
    if (sodium_init() < 0) std::abort();
    std::string id = random_id();
    replace_file(kept, id + "\n");
    return id;
}

} // namespace vw::io
