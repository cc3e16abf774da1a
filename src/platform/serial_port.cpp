/*
 * Drives a terminal device through a non-blocking descriptor that is locked for exclusive use,
 * switched to raw mode and checked by reading its settings back. Reads and writes try the system
 * call first and then sleep in poll for as long as the stored time-outs allow, so a time-out comes
 * back as a short count and not as an error. Failures are kept in error_, and those that mean a
 * lost device also set hung_up_, which device_gone() consults until another port is moved into
 * this one, as reopen() does.
 */
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/format.h"
#include "platform/serial_devices.h"

namespace tarvo::platform {

namespace {

// As a read interval this value sets no limit on the gap between bytes. With both read totals at
// zero it makes read() return at once.
constexpr std::uint32_t k_maxdword = 0xFFFFFFFFu;

struct BaudCode {
    std::uint32_t baud;
    speed_t code;
};

// Searched by code when settings are read and by rate when they are set. A rate outside the table
// is refused with EINVAL, and a device running at one reads back as 0.
constexpr std::array<BaudCode, 13> k_bauds = {{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {500000, B500000},
    {576000, B576000},
    {921600, B921600},
}};

// Steady time, so a change of the wall clock can neither stretch nor cut short a time-out.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits until the descriptor is ready for `events` or `timeout_ms` passes
// (-1: no limit). True when ready; false on time-out or when the other side
// has hung up.
bool wait_ready(int fd, short events, std::int64_t timeout_ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeout_ms < 0 ? -1 : static_cast<int>(timeout_ms));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        // After a read that found nothing, a hang-up means nothing more comes.
        return r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0 &&
               (p.revents & events) != 0;
    }
}

// Milliseconds left of a total time-out of multiplier × bytes + constant
// started at `start`: -1 for none, 0 when it has run out.
std::int64_t total_time_left(std::uint32_t multiplier, std::uint32_t constant, std::size_t size,
                             std::int64_t start) {
    // Widened to 64 bits before multiplying. 10 ms a byte for 100 bytes plus 500 makes 1500; 400
    // ms after the start, 1100 are left.
    const std::int64_t total =
        static_cast<std::int64_t>(multiplier) * static_cast<std::int64_t>(size) + constant;
    if (total <= 0) {
        return -1;
    }
    // Held at 0, because a negative rest would read as "no limit" to the callers.
    return std::max<std::int64_t>(total - (now_ms() - start), 0);
}

// tcsetattr succeeds when any of the changes took, so the settings are read
// back.
bool is_raw(int fd) {
    // Covers flags that would gather bytes into lines, echo them, act on control characters or
    // rewrite them. Speed and character format are left to set_line_settings().
    termios tio{};
    return ::tcgetattr(fd, &tio) == 0 && (tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 &&
           (tio.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON)) == 0 &&
           (tio.c_oflag & OPOST) == 0;
}

}  // namespace

// The source is left with -1, so its destructor closes nothing and one object alone owns the
// descriptor.
SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(std::exchange(other.error_, 0)),
      com_(std::exchange(other.com_, 0)),
      hung_up_(std::exchange(other.hung_up_, false)),
      path_(std::move(other.path_)),
      device_(other.device_),
      inode_(other.inode_),
      timeouts_(other.timeouts_) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    // A self-move would otherwise close the descriptor and leave the port with -1.
    if (this != &other) {
        // The descriptor held so far is closed before it is overwritten, or it would leak together
        // with its lock.
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, 0);
        com_ = std::exchange(other.com_, 0);
        hung_up_ = std::exchange(other.hung_up_, false);
        path_ = std::move(other.path_);
        device_ = other.device_;
        inode_ = other.inode_;
        timeouts_ = other.timeouts_;
    }
    return *this;
}

SerialPort::~SerialPort() {
    close();
}

SerialPort SerialPort::open(int com) {
    const std::string path = com_device_path(com);
    if (path.empty()) {
        SerialPort port;
        port.error_ = ENOENT;
        return port;
    }
    SerialPort port = open_path(path);
    // open_path() knows only the path, so the number is added here, also to a port that failed to
    // open.
    port.com_ = com;
    return port;
}

SerialPort SerialPort::not_opened(int com, int error) {
    SerialPort port;
    port.com_ = com;
    port.error_ = error;
    return port;
}

// A step that fails closes the descriptor and returns the port with fd_ still at -1. fd_ is set
// last, so is_open() is never true for a device that is only half set up.
SerialPort SerialPort::open_path(const std::string& path) {
    SerialPort port;
    // Stored before the first step that can fail, so that reopen() has a path even when this
    // attempt does not succeed.
    port.path_ = path;
    // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK keeps the open
    // from waiting for a carrier and leaves all later waiting to poll. O_CLOEXEC keeps programs
    // started with exec from holding the device open.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        port.error_ = errno;
        return port;
    }
    // No sharing: a second opener of the same device is refused, as on the
    // device, so two reader threads never split one receiver's data.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is taken before close, which may change it. A lock held elsewhere is reported as
        // EBUSY.
        port.error_ = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return port;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        port.error_ = errno;
        ::close(fd);
        return port;
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a receiver that raises no carrier still works;
    // CREAD lets input in.
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at zero a read waits neither for a first byte nor between bytes: it returns what
    // is queued, or 0.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        port.error_ = errno;
        ::close(fd);
        return port;
    }
    // A port whose line discipline would still cook the bytes (its settings
    // locked, say) would hand the parser something else than the receiver
    // sent: it is not a port this program can use.
    if (!is_raw(fd)) {
        port.error_ = EIO;
        ::close(fd);
        return port;
    }
    struct stat opened {};
    // Remembers which node was opened, for device_gone() to compare with what the path leads to
    // later.
    if (::fstat(fd, &opened) == 0) {
        port.device_ = opened.st_rdev;
        port.inode_ = opened.st_ino;
    }
    port.fd_ = fd;
    return port;
}

std::optional<LineSettings> SerialPort::line_settings() const {
    termios tio{};
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0) {
        return std::nullopt;
    }
    LineSettings s;
    const speed_t speed = ::cfgetispeed(&tio);
    s.baud = 0;
    for (const BaudCode& b : k_bauds) {
        if (b.code == speed) {
            s.baud = b.baud;
        }
    }
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            s.data_bits = 5;
            break;
        case CS6:
            s.data_bits = 6;
            break;
        case CS7:
            s.data_bits = 7;
            break;
        default:
            s.data_bits = 8;
            break;
    }
    // PARODD has a meaning only while PARENB is set, so it is looked at second.
    s.parity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? Parity::odd : Parity::even)
                                      : Parity::none;
    s.stop_bits = (tio.c_cflag & CSTOPB) ? StopBits::two : StopBits::one;
    return s;
}

// Starts from the device's present settings and changes only speed, size, parity and stop bits,
// which keeps the raw mode set at opening. Unsupported values are refused before the device is
// touched, and true means that a read-back matched.
bool SerialPort::set_line_settings(const LineSettings& s) {
    termios tio{};
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0) {
        error_ = fd_ < 0 ? EBADF : errno;
        return false;
    }
    const BaudCode* code = nullptr;
    for (const BaudCode& b : k_bauds) {
        if (b.baud == s.baud) {
            code = &b;
        }
    }
    // Indexed by data_bits - 5, which is why the range is checked first: 7 data bits pick element
    // 2, CS7.
    static constexpr tcflag_t k_sizes[] = {CS5, CS6, CS7, CS8};
    if (code == nullptr || s.data_bits < 5 || s.data_bits > 8) {
        error_ = EINVAL;
        return false;
    }
    ::cfsetispeed(&tio, code->code);
    ::cfsetospeed(&tio, code->code);
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | k_sizes[s.data_bits - 5];
    // Cleared before the new values go in, so nothing of an earlier setting stays: going from odd
    // parity to none has to drop PARODD as well.
    tio.c_cflag &= ~(PARENB | PARODD | CSTOPB);
    tio.c_iflag &= ~(INPCK | ISTRIP);
    if (s.parity != Parity::none) {
        tio.c_cflag |= PARENB | (s.parity == Parity::odd ? PARODD : 0);
        tio.c_iflag |= INPCK;
    }
    if (s.stop_bits == StopBits::two) {
        tio.c_cflag |= CSTOPB;
    }
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
        error_ = errno;
        return false;
    }
    const std::optional<LineSettings> now = line_settings();
    if (!now || now->baud != s.baud || now->data_bits != s.data_bits || now->parity != s.parity ||
        now->stop_bits != s.stop_bits) {
        error_ = EIO;  // some of the changes did not take
        return false;
    }
    return true;
}

bool SerialPort::set_timeouts(const PortTimeouts& timeouts) {
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    // Nothing goes to the driver; read() and write() apply the values themselves from their next
    // call on.
    timeouts_ = timeouts;
    return true;
}

bool SerialPort::set_queue_sizes(std::uint32_t, std::uint32_t) {
    return fd_ >= 0;
}

// Counts the queued input without taking it. An error that means a lost device is remembered for
// device_gone().
std::optional<std::size_t> SerialPort::bytes_waiting() {
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0) {
        note_failure(fd_ < 0 ? EBADF : errno);
        return std::nullopt;
    }
    return static_cast<std::size_t>(n < 0 ? 0 : n);
}

// Alternates non-blocking reads with waits until the buffer is full, the time runs out or the line
// fails. A time-out gives the count so far, possibly 0; nullopt comes only from a closed port or
// from an error before the first byte.
std::optional<std::size_t> SerialPort::read(void* buffer, std::size_t size) {
    if (fd_ < 0) {
        error_ = EBADF;
        return std::nullopt;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    const PortTimeouts& t = timeouts_;
    // "Return at once with what is there."
    const bool immediate =
        t.read_interval == k_maxdword && t.read_total_multiplier == 0 && t.read_total_constant == 0;
    const std::int64_t start = now_ms();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, out + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            note_failure(errno);
            // Bytes already taken from the device would be lost with a nullopt, so they are
            // returned and the failure stays in error_.
            if (done > 0) {
                break;
            }
            return std::nullopt;
        }
        // Nothing there now (a raw tty answers 0 rather than EAGAIN).
        if (immediate) {
            break;
        }
        // Nothing more for now: wait as the time-outs allow.
        std::int64_t wait =
            total_time_left(t.read_total_multiplier, t.read_total_constant, size, start);
        // Only a total that has run out gives 0; "no limit" is -1 and goes on to wait.
        if (wait == 0) {
            break;
        }
        // The interval limits the gap after a byte, so it does not count before the first one.
        // With 800 ms left of the total and an interval of 50, the wait is 50; with no total it is
        // 50 too.
        if (done > 0 && t.read_interval > 0 && t.read_interval != k_maxdword) {
            wait = wait < 0 ? t.read_interval : std::min<std::int64_t>(wait, t.read_interval);
        }
        // A time-out and a hang-up both end the loop here without an error; device_gone() tells
        // them apart.
        if (!wait_ready(fd_, POLLIN, wait)) {
            break;
        }
    }
    return done;
}

// The output queue may take only part of the data, so the rest is offered again once poll reports
// room. The total time-out is reckoned from the whole size, not from what is left.
std::optional<std::size_t> SerialPort::write(const void* data, std::size_t size) {
    if (fd_ < 0) {
        error_ = EBADF;
        return std::nullopt;
    }
    const auto* in = static_cast<const std::uint8_t*>(data);
    const std::int64_t start = now_ms();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, in + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            note_failure(errno);
            return done > 0 ? std::optional<std::size_t>(done) : std::nullopt;
        }
        const std::int64_t wait = total_time_left(timeouts_.write_total_multiplier,
                                                  timeouts_.write_total_constant, size, start);
        if (wait == 0) {
            break;
        }
        if (!wait_ready(fd_, POLLOUT, wait)) {
            break;
        }
    }
    return done;
}

// Drops input not yet read as well as output not yet sent.
bool SerialPort::purge() {
    if (fd_ < 0 || ::tcflush(fd_, TCIOFLUSH) != 0) {
        note_failure(fd_ < 0 ? EBADF : errno);
        return false;
    }
    return true;
}

// May be called again on a closed port. The path and the number stay, so reopen() still works
// afterwards.
void SerialPort::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Errors that mean the device behind the handle is gone, not a busy moment.
void SerialPort::note_failure(int error) {
    error_ = error;
    if (error == EIO || error == ENXIO || error == ENODEV || error == EBADF) {
        hung_up_ = true;
    }
}

// Tries the remembered flag first, then a poll that does not wait, then the path. stat follows
// links, so a link that now points to another node counts as gone, as does a path that has
// vanished.
bool SerialPort::device_gone() {
    if (fd_ < 0 || hung_up_) {
        return true;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        hung_up_ = true;
        return true;
    }
    struct stat now {};
    return ::stat(path_.c_str(), &now) != 0 || now.st_rdev != device_ || now.st_ino != inode_;
}

bool SerialPort::reopen() {
    const int com = com_;
    const std::string path = path_;
    *this = open_path(path);
    // The assignment replaced this field too, and open_path() knows no number, so it is put back.
    com_ = com;
    return is_open();
}

}  // namespace tarvo::platform
