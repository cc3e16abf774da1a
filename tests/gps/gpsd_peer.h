#pragma once

// The peers of the gpsd tests, run as the user would run them: a replay of a
// real receiver log into a pseudo-terminal (tarvo-nmea replay) and Debian's
// gpsd reading that terminal, on a free port of the loopback. Processes are
// started without a shell and ended by their own ids.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarvo::gps::test {

inline constexpr const char* k_gpsd = "/usr/sbin/gpsd";

inline bool gpsd_installed() {
    return ::access(k_gpsd, X_OK) == 0;
}

// A port of the loopback that nobody listens on now.
inline std::uint16_t free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    std::uint16_t port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(s);
    return port;
}

inline bool accepts_connections(std::uint16_t port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// One child process; its standard output goes to `output` (a file) or, with
// `capture`, to a pipe the caller reads.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    bool start(std::vector<std::string> args, const std::string& output, bool capture = false) {
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipe_fds[2] = {-1, -1};
        if (capture && ::pipe(pipe_fds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        } else if (!output.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0644);
        }
        if (!output.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0644);
        }
        const bool started =
            ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (capture) {
            ::close(pipe_fds[1]);
            output_fd_ = pipe_fds[0];
        }
        if (!started) {
            pid_ = 0;
        }
        return started;
    }

    // The first line the child printed.
    std::string first_line() {
        std::string line;
        for (char c; output_fd_ >= 0 && ::read(output_fd_, &c, 1) == 1 && c != '\n';) {
            line += c;
        }
        return line;
    }

    // Everything the child prints until it ends, and then its exit status.
    std::string rest_of_output() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; output_fd_ >= 0 && (n = ::read(output_fd_, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    int wait() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) {
            return -1;
        }
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool running() const { return pid_ > 0; }

    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
        }
        if (output_fd_ >= 0) {
            ::close(output_fd_);
            output_fd_ = -1;
        }
    }

  private:
    pid_t pid_ = 0;
    int output_fd_ = -1;
};

// A real receiver's log played into a pseudo-terminal, round and round.
class Replay {
  public:
    bool start(const std::string& tool, const std::string& log) {
        if (!child_.start({tool, "replay", log, "--baud", "9600", "--loop"}, "", true)) {
            return false;
        }
        device_ = child_.first_line();
        return device_.rfind("/dev/pts/", 0) == 0;
    }
    const std::string& device() const { return device_; }

  private:
    Child child_;
    std::string device_;
};

// gpsd in the foreground on `port`, reading `device` without writing to it
// (-b), opening it at once (-n) rather than when a client asks. It runs as
// root and as an ordinary user alike.
class Gpsd {
  public:
    Gpsd(std::string device, std::string log) : device_(std::move(device)), log_(std::move(log)) {}

    std::uint16_t port() const { return port_; }

    bool start() {
        if (port_ == 0) {
            port_ = free_port();
        }
        if (!child_.start({k_gpsd, "-N", "-n", "-b", "-S", std::to_string(port_), device_}, log_)) {
            return false;
        }
        for (int i = 0; i < 500; ++i) {
            if (accepts_connections(port_)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void stop() { child_.stop(); }

  private:
    std::string device_;
    std::string log_;
    std::uint16_t port_ = 0;
    Child child_;
};

}  // namespace tarvo::gps::test
