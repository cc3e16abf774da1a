/*
 * Turns a recorded log into a live serial source. The log's receiver lines are joined into one
 * byte stream, a pseudo-terminal is opened at both ends, and the name of its device goes to
 * standard output for a listener to open. The stream is then written to the master end in small
 * slices, each followed by a sleep until the moment a real line would have finished sending it.
 * Setup failures and failed writes are reported on standard error and end the run with 1.
 */
#include "replay_command.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "receiver_log_file.h"

namespace tarvo::nmea_tool {

namespace {

// Owns a file descriptor.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// A single write may take only part of the data, so the loop moves on by what was accepted until
// nothing is left. A call interrupted by a signal is repeated. On false, errno still holds the
// reason for the caller to print.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int run_replay(const std::string& path, std::uint32_t baud, bool loop) {
    std::string content;
    std::string error;
    if (!read_whole_file(path, content, error)) {
        std::fprintf(stderr, "tarvo-nmea: %s\n", error.c_str());
        return 1;
    }
    std::string stream;
    for (const std::string_view line : receiver_lines(content)) {
        stream += line;
    }

    const Descriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0 || ::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) {
        std::fprintf(stderr, "tarvo-nmea: cannot open a pseudo-terminal: %s\n",
                     std::strerror(errno));
        return 1;
    }
    const std::string device = ::ptsname(master.get());
    // Holding the other end open keeps the terminal alive while the program
    // under test opens and closes it; raw mode so that no byte is changed.
    const Descriptor keeper(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (keeper.get() < 0) {
        std::fprintf(stderr, "tarvo-nmea: cannot open %s: %s\n", device.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // The speed set here is only what a listener reads back from the terminal settings. A
    // pseudo-terminal does not slow its bytes to match, so the pace comes from the sleeps further
    // down.
    termios tio{};
    if (::tcgetattr(keeper.get(), &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, baud == 9600 ? B9600 : B4800);
        ::cfsetospeed(&tio, baud == 9600 ? B9600 : B4800);
        ::tcsetattr(keeper.get(), TCSANOW, &tio);
    }
    std::printf("%s\n", device.c_str());
    // When standard output is a pipe it is buffered, and without the flush a waiting script would
    // not get the name while the replay runs.
    std::fflush(stdout);

    // 8N1: ten bits a byte; written in slices of about 20 ms against a steady
    // clock, so the pace does not drift however long the log is.
    const double bytes_per_second = baud / 10.0;
    // At 4800 baud this is 480 bytes a second, 480 / 50 = 9.6, so slices of 9 bytes. The minimum
    // of 1 keeps the loop below moving at very low rates.
    const std::size_t slice =
        std::max<std::size_t>(1, static_cast<std::size_t>(bytes_per_second / 50));
    const auto start = std::chrono::steady_clock::now();
    // Counts over all passes of a looped log, so the deadlines keep growing from the one start
    // time: at 4800 baud byte 480 is due at 1 s and byte 960 at 2 s.
    std::uint64_t sent = 0;
    // An empty stream ends the run even with loop set, since it would otherwise spin without ever
    // sleeping.
    do {
        for (std::size_t at = 0; at < stream.size(); at += slice) {
            const std::size_t count = std::min(slice, stream.size() - at);
            if (!write_all(master.get(), stream.data() + at, count)) {
                std::fprintf(stderr, "tarvo-nmea: write failed: %s\n", std::strerror(errno));
                return 1;
            }
            sent += count;
            std::this_thread::sleep_until(
                start + std::chrono::microseconds(
                            static_cast<std::int64_t>(sent * 1e6 / bytes_per_second)));
        }
    } while (loop && !stream.empty());
    return 0;
}

}  // namespace tarvo::nmea_tool
