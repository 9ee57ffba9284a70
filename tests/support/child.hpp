#pragma once
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vw::test {

// The game binary as a process of its own, for what only a process shows: signals, pipes, exit
// statuses. It starts with the default action for SIGINT, SIGTERM and SIGPIPE whatever the test
// runner ignores, and with `env` ("NAME=value") added to the runner's environment.
class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, int out_fd,
          int err_fd, const std::string& binary = VW_BINARY) {
        std::vector<std::string> argv{binary};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> envp = env;
        for (char** e = environ; *e; ++e)
            envp.emplace_back(*e);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, out_fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&files, err_fd, STDERR_FILENO);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        for (int sig : {SIGINT, SIGTERM, SIGPIPE})
            sigaddset(&defaults, sig);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<char*> a = pointers(argv), e = pointers(envp);
        if (posix_spawn(&pid_, binary.c_str(), &files, &attr, a.data(), e.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&files);
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) const { ::kill(pid_, sig); }
    // The wait status once it has ended, or nothing when it has not within `seconds` (then it
    // is killed).
    std::optional<int> wait(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return status;
    }

  private:
    static std::vector<char*> pointers(std::vector<std::string>& words) {
        std::vector<char*> out;
        for (auto& w : words)
            out.push_back(w.data());
        out.push_back(nullptr);
        return out;
    }
    pid_t pid_ = -1;
};

} // namespace vw::test
