#include "engine/io/files.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/io/storage.hpp"

namespace vw::io {

namespace {
// Closes on every path out of a function.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// 0 for a regular file, else the error a read of it reports.
int regular_file_error(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// Appends what `fd` holds until its end; EFBIG once it holds more than `max_bytes`.
int read_all(int fd, std::string& out, size_t max_bytes) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (static_cast<size_t>(n) > max_bytes - out.size()) return EFBIG;
        out.append(buf, static_cast<size_t>(n));
    }
}

constexpr std::string_view TEMP_END = ".tmp";
constexpr std::string_view TEMP_RANDOM = "XXXXXX";

// `path` cut into its directory (with the separator, or empty) and its name.
std::pair<std::string, std::string> split_path(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto cut = slash == std::string::npos ? 0 : slash + 1;
    return {path.substr(0, cut), path.substr(cut)};
}

// The temporaries of NAME are ".NAME.XXXXXX.tmp", six random characters in the middle; older
// versions of the game used ".NAME.tmp".
bool is_temporary_of(std::string_view entry, const std::string& name) {
    std::string start = "." + name + ".";
    if (entry == start + "tmp") return true;
    return entry.size() == start.size() + TEMP_RANDOM.size() + TEMP_END.size() &&
           entry.substr(0, start.size()) == start &&
           entry.substr(entry.size() - TEMP_END.size()) == TEMP_END;
}

// A new file of a name no other writer has, next to `path`; never a link followed, never a
// file that was there.
int make_temporary(const std::string& path, std::string& tmp) {
    auto [dir, name] = split_path(path);
    tmp = dir + "." + name + "." + std::string(TEMP_RANDOM) + std::string(TEMP_END);
    return ::mkostemps(tmp.data(), static_cast<int>(TEMP_END.size()), O_CLOEXEC | O_NOFOLLOW);
}
} // namespace

int read_file(const std::string& path, std::string& out, size_t max_bytes) {
    out.clear();
    // Only a regular file is read: opening a FIFO would wait for a writer, and a device may act
    // on being opened. The type is checked before the open and again on what was opened, in
    // case the name changed in between; O_NONBLOCK keeps that second look from waiting.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (int err = regular_file_error(st)) return err;
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0) return errno;
    if (::fstat(f.fd, &st) != 0) return errno;
    if (int err = regular_file_error(st)) return err;
    if (static_cast<uint64_t>(st.st_size) > max_bytes) return EFBIG;
    return read_all(f.fd, out, max_bytes);
}

int read_file_up_to(const std::string& path, std::string& out, size_t max_bytes) {
    out.clear();
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) return errno;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > max_bytes) return EFBIG;
    return read_all(f.fd, out, max_bytes);
}

int replace_file(const std::string& path, std::string_view bytes) {
    // A name of its own for each write: two writers never take each other's file, and whatever
    // stands under an old name (a link planted there) is never opened. A write killed half-way
    // leaves its temporary, which the next start removes.
    std::string tmp;
    int fd = make_temporary(path, tmp);
    if (fd < 0) return errno;
    int err = write_all(fd, bytes);
    // The data must be on disk before the rename, or a power cut could leave the new name on an
    // empty file.
    if (err == 0 && ::fdatasync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return err;
    }
    // The directory is not synced: after a power cut the name shows the old file or the new
    // one, each whole, and syncing it would double the cost of every slider step.
    persist_files();
    return 0;
}

void remove_leftover_temporaries(const std::string& path) {
    auto [dir, name] = split_path(path);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    // Only regular files: unlinkat removes a name and never follows it, and the type is read
    // without following a link either.
    while (const dirent* e = ::readdir(d)) {
        if (!is_temporary_of(e->d_name, name)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool DirectoryLock::take(const std::string& dir, std::string_view name) {
    std::string path = join_path(dir, name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    // A lock needs no writing: a file that is there is locked as it is.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return true;
    int got = 0;
    do {
        got = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (got != 0 && errno == EINTR);
    if (got != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    // A file system without locks holds none; the game goes on as it would have.
    if (got != 0) {
        ::close(fd);
        return true;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return true;
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

int remove_file(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
    return errno;
}

int make_dirs(const std::string& path) {
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int make_temp_dir(std::string& out) {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "vortel-wizard-XXXXXX").string();
    if (ec) return ec.value();
    if (!::mkdtemp(tmpl.data())) return errno;
    out = tmpl;
    return 0;
}

void remove_tree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string join_path(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

} // namespace vw::io
