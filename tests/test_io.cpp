/*
 * Checks the storage code: sealed saves, file replacement, typed values, JSON, the data directory
 * and the device id. The file calls return 0 or an errno number and hand their content back
 * through a string reference, so the tests compare both. Those that touch the disk work in a
 * scratch TempDir, and the environment tests put the old variables back when they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/io/files.hpp"
#include "engine/io/json.hpp"
#include "engine/io/save_cipher.hpp"
#include "engine/io/typed_values.hpp"
#include "engine/io/user_dir.hpp"
#include "test_io_support.hpp"

using namespace vw;
using vw::test::TempDir;
using vw::test::temporaries_in;

TEST(SaveCipher, RoundTripsWithAFreshNonceEachTime) {
    // Adjacent literals join, so this is the single argument "device-aphrase".
    io::SaveCipher c("device-a"
                     "phrase");
    for (std::string plain : {std::string(), std::string("{\"a\":1}\n"), std::string(5000, 'x')}) {
        // Sealing the same text twice must give different bytes, even for the empty text.
        std::string a = c.seal(plain), b = c.seal(plain);
        EXPECT_NE(a, b) << "nonce reused";
        std::string back;
        ASSERT_EQ(c.open(a, back), 0);
        EXPECT_EQ(back, plain);
    }
}

TEST(SaveCipher, ForeignDamagedOrCutFilesFailWithAnErrorNumber) {
    io::SaveCipher mine("device-a"
                        "phrase"),
        foreign("device-b"
                "phrase");
    std::string sealed = mine.seal("{\"enable_music\":true}\n");
    // Starts non-empty so that the check below proves a failed open clears the output.
    std::string out = "stale";
    EXPECT_EQ(foreign.open(sealed, out), EBADMSG);
    EXPECT_TRUE(out.empty());
    // Flips the lowest bit of one byte at a time, so damage is caught wherever it falls in the
    // sealed data.
    for (size_t i = 0; i < sealed.size(); ++i) {
        std::string damaged = sealed;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
        EXPECT_EQ(mine.open(damaged, out), EBADMSG) << "byte " << i;
    }
    // Tries every shorter length, from nothing at all to one byte short.
    for (size_t len = 0; len < sealed.size(); ++len)
        EXPECT_EQ(mine.open(sealed.substr(0, len), out), EBADMSG) << "cut at " << len;
    EXPECT_EQ(mine.open(sealed + "x", out), EBADMSG);
}

TEST(SaveCipher, FilesReportThePlatformErrorNumber) {
    TempDir dir;
    io::SaveCipher c("pw");
    std::string out;
    EXPECT_EQ(c.read_file(dir.file("missing.save"), out), ENOENT);
    EXPECT_EQ(c.read_file(dir.path(), out), EISDIR);
    vw::test::write_plain_file(dir.file("plain"), "not sealed");
    EXPECT_EQ(c.read_file(dir.file("plain"), out), EBADMSG);
    // A parent that is a regular file fails even for root, who ignores permission bits.
    EXPECT_EQ(c.write_file(dir.file("plain") + "/x.save", "data"), ENOTDIR);
    ASSERT_EQ(c.write_file(dir.file("ok.save"), "data"), 0);
    ASSERT_EQ(c.read_file(dir.file("ok.save"), out), 0);
    EXPECT_EQ(out, "data");
}

TEST(ReplaceFile, LeftoverTemporaryFromAKilledWriteIsHarmless) {
    TempDir dir;
    io::SaveCipher c("pw");
    std::string path = dir.file("settings.save");
    ASSERT_EQ(c.write_file(path, "old"), 0);
    // This version's shape of name, and the older versions' one.
    const char* leftovers[] = {".settings.save.a1B2c3.tmp", ".settings.save.tmp"};
    for (const char* name : leftovers)
        vw::test::write_plain_file(dir.file(name), "half a fi");
    std::string out;
    ASSERT_EQ(c.read_file(path, out), 0);
    EXPECT_EQ(out, "old");
    ASSERT_EQ(c.write_file(path, "new"), 0);
    ASSERT_EQ(c.read_file(path, out), 0);
    EXPECT_EQ(out, "new");
    // Until this call the stray files only had to be harmless to reads and writes; now names of
    // both shapes must go.
    io::remove_leftover_temporaries(path);
    for (const char* name : leftovers)
        EXPECT_FALSE(io::file_exists(dir.file(name))) << name;
    EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
}

TEST(ReplaceFile, WriteKilledMidwayLeavesThePreviousFileReadable) {
    TempDir dir;
    io::SaveCipher c("pw");
    std::string path = dir.file("data.save");
    ASSERT_EQ(c.write_file(path, "previous"), 0);
    std::string big(128u << 20, 'z'); // long enough that the kill lands during the write
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and stdio flushing inherited from the parent, so the child
    // neither runs on into the test framework nor repeats its buffered output.
    if (child == 0) _exit(io::replace_file(path, big));
    struct stat st {};
    bool seen_partial = false;
    // Polls every 100 microseconds, for at least 2 s in all, until exactly one temporary exists
    // and has bytes in it: the write has begun.
    for (int i = 0; i < 20000 && !seen_partial; ++i) {
        auto tmp = temporaries_in(dir.path());
        seen_partial =
            tmp.size() == 1 && ::stat(dir.file(tmp[0]).c_str(), &st) == 0 && st.st_size > 0;
        if (!seen_partial) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The child has not been waited for yet, so its pid cannot have been reused, even if it has
    // already ended.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen_partial) << "the child finished before it could be killed";
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string out;
    // The child was writing raw z bytes, not sealed data, so this read would fail if they had
    // taken over the file's name.
    ASSERT_EQ(c.read_file(path, out), 0);
    EXPECT_EQ(out, "previous");
}

// A save is a few hundred bytes: a file past the cap is refused by its size, unread, however
// large it claims to be; content that would seal past the cap is never written.
TEST(SaveCipher, AFileLargerThanTheCapIsRefusedUnread) {
    TempDir dir;
    io::SaveCipher c("pw");
    const std::string big = dir.file("big.save");
    vw::test::write_plain_file(big, "");
    // The cast comes before the shift because 2 << 30 is 2147483648, one more than a 32-bit int
    // holds.
    ASSERT_EQ(::truncate(big.c_str(), off_t(2) << 30), 0); // 2 GiB, sparse
    std::string out;
    EXPECT_EQ(io::read_file(big, out, io::SaveCipher::MAX_FILE_BYTES), EFBIG);
    // A capacity under 65536 shows that no buffer of the claimed size was ever allocated for the
    // content.
    EXPECT_LT(out.capacity(), size_t(1) << 16);
    EXPECT_EQ(c.read_file(big, out), EFBIG);
    EXPECT_LT(out.capacity(), size_t(1) << 16);
    // Sealing nothing yields just the added bytes, so text of MAX_FILE_BYTES minus that many seals
    // to exactly the cap, and one more byte goes over it.
    const size_t overhead = c.seal("").size();
    const std::string fits(io::SaveCipher::MAX_FILE_BYTES - overhead, 'x');
    ASSERT_EQ(c.write_file(dir.file("full.save"), fits), 0);
    ASSERT_EQ(c.read_file(dir.file("full.save"), out), 0);
    EXPECT_EQ(out, fits);
    EXPECT_EQ(c.write_file(dir.file("over.save"), fits + "x"), EFBIG);
    EXPECT_FALSE(io::file_exists(dir.file("over.save")));
}

TEST(TypedValues, ReadBackWithTheirTypeUntilTheEnd) {
    std::string bytes;
    const io::TypedValue values[] = {0.0, -1.5, 1e300, true, false, 12345.0};
    for (const auto& v : values)
        io::append_typed(bytes, v);
    io::TypedReader in(bytes);
    for (const auto& v : values) {
        ASSERT_FALSE(in.at_end());
        EXPECT_EQ(in.next(), v);
    }
    EXPECT_TRUE(in.at_end());
}

TEST(TypedValues, MalformedBytesEndTheReading) {
    std::string good;
    io::append_typed(good, 2.0);
    // The tails are a stray x, a b followed by the value 2, a b with nothing after it, and an r
    // with seven bytes, one fewer than a double takes. The explicit length 2 fixes how many bytes
    // the second one has.
    const std::string bad_tails[] = {"x", std::string("b\x02", 2), "b", "r1234567"};
    for (const std::string& tail : bad_tails) {
        std::string bytes = good + tail;
        io::TypedReader in(bytes);
        EXPECT_EQ(in.next(), io::TypedValue(2.0));
        ASSERT_FALSE(in.at_end());
        EXPECT_EQ(in.next(), std::nullopt) << tail;
        // A malformed value moves the reader to the end, so a loop that runs until at_end() stops
        // instead of retrying the same bytes.
        EXPECT_TRUE(in.at_end());
        EXPECT_EQ(in.next(), std::nullopt);
    }
}

TEST(Json, RealsReadBackExactlyAndBadTextIsNoValue) {
    // 0.1 + 0.2 is 0.30000000000000004 as a double; writing it with fewer digits would read back
    // as 0.3 and fail the exact comparison.
    nlohmann::ordered_json v = {{"b", 0.4}, {"a", 0.1 + 0.2}};
    std::string line = io::json_line(v);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    auto back = io::parse_json(line);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["a"].get<double>(), 0.1 + 0.2);
    EXPECT_EQ((*back)["b"].get<double>(), 0.4);
    // Besides empty and cut text, this covers text after a complete object and a number too large
    // for a double.
    for (const char* bad : {"", "{", "nope", "{\"a\":1}x", "1e999"})
        EXPECT_FALSE(io::parse_json(bad)) << bad;
}

namespace {
// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer getenv returned. had_
        // keeps a variable that was set but empty apart from one that was not set, which the
        // destructor must unset again.
        if (const char* old = std::getenv(name)) old_ = old;
        had_ = std::getenv(name) != nullptr;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};
} // namespace

TEST(UserDir, OverrideIsCreatedAndUsed) {
    TempDir dir;
    std::string wanted = dir.path() + "/a/b/";
    // Both missing levels are created, and the trailing slash is dropped from the result.
    EXPECT_EQ(io::user_data_dir(wanted), dir.path() + "/a/b");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a/b"));
}

TEST(UserDir, EmptyOrRelativeXdgDataHomeFallsBackToHome) {
    TempDir home;
    ScopedEnv h("HOME", home.path().c_str());
    for (const char* xdg : {"", "relative/dir"}) {
        ScopedEnv x("XDG_DATA_HOME", xdg);
        std::string dir = io::user_data_dir("");
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(dir.rfind(home.path() + "/.local/share/", 0), 0u) << "'" << xdg << "': " << dir;
        EXPECT_TRUE(std::filesystem::is_directory(dir));
    }
}

TEST(DeviceId, MachineIdOrAStableIdKeptInTheDataDir) {
    TempDir dir;
    vw::test::write_plain_file(dir.file("machine-id"), "0123abcd\n");
    EXPECT_EQ(io::device_id(dir.path(), dir.file("machine-id")), "0123abcd");
    // A missing file and a blank one both lead to the kept id: 32 characters, and the same again
    // on the second call.
    for (const char* machine : {"no-such-file", "empty-id"}) {
        vw::test::write_plain_file(dir.file("empty-id"), " \n");
        std::string first = io::device_id(dir.path(), dir.file(machine));
        EXPECT_EQ(first.size(), 32u);
        EXPECT_EQ(io::device_id(dir.path(), dir.file(machine)), first) << machine;
    }
    vw::test::write_plain_file(dir.file(".device.id.tmp"), "half an i");
    // An id is already stored by now, yet this call must still clear the stray temporary.
    std::string kept = io::device_id(dir.path(), dir.file("no-such-file"));
    EXPECT_FALSE(io::file_exists(dir.file(".device.id.tmp"))) << "a killed write's leftover";
    EXPECT_EQ(io::device_id(dir.path(), dir.file("no-such-file")), kept);
}
