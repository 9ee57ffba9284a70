#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vw::io {

// Plain file operations behind one seam, so the game never calls POSIX directly. Every operation
// that can fail returns 0 or the platform's error number.

// Reads the whole regular file into `out` if it holds at most `max_bytes`; EFBIG when it holds
// more, told by its size before anything is read. Anything else in its place (a directory, a
// FIFO, a device) is refused without being read: EISDIR for a directory, EINVAL for the others.
int read_file(const std::string& path, std::string& out, size_t max_bytes);

// Reads the file, pipe or device at `path` whole, if it holds at most `max_bytes`; EFBIG when it
// holds more, after reading no more than that. A directory is EISDIR.
int read_file_up_to(const std::string& path, std::string& out, size_t max_bytes);

// Replaces the file at `path` as a whole: the bytes go to a new temporary file of a name of its
// own in the same directory, are flushed to disk and then renamed over the old file, so a crash
// mid-write leaves the old file as it was and two writers never share a temporary.
int replace_file(const std::string& path, std::string_view bytes);

// Removes the temporaries that replace_file calls of `path` killed half-way left; anything else
// under such a name (a directory, a link) is not the game's and stays, and no link is followed.
void remove_leftover_temporaries(const std::string& path);

// An advisory lock on a file in a directory, held while this lives and released when the
// process ends however it ends: one holder at a time among the processes that ask.
class DirectoryLock {
  public:
    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Takes the lock on the file `name` in `dir`, made if missing; false when another holder has
    // it. Where no such file can be opened (a read-only directory without one) nothing is held,
    // and nothing can be saved there either.
    bool take(const std::string& dir, std::string_view name);

  private:
    int fd_ = -1;
};

bool file_exists(const std::string& path);

// Removes a regular file; a missing file is no error.
int remove_file(const std::string& path);

// Creates the directory and any missing parents.
int make_dirs(const std::string& path);

// Makes a fresh, private directory under the system's temporary one; 0 and its path in `out`.
int make_temp_dir(std::string& out);

// Removes a directory and everything under it.
void remove_tree(const std::string& path);

// `dir` joined with `name`, with exactly one separator between.
std::string join_path(std::string_view dir, std::string_view name);

} // namespace vw::io
