#include "platform/gpsd_stream.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvo::platform {

namespace {

// gpsd answers a watch with its JSON reports and then passes on the
// sentences of its receivers as they come.
constexpr std::string_view k_watch_command = "?WATCH={\"enable\":true,\"nmea\":true}\n";

// Sentences received and not read yet are kept up to this much; beyond it the
// socket's own buffer holds the rest until the reader comes.
constexpr std::size_t k_pending_limit = 64 * 1024;

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool is_ipv6_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

std::optional<std::uint16_t> parse_port(std::string_view digits) {
    // Five digits hold at most 99999, so the sum below cannot overflow; 65536 gets past this test
    // and is refused by the range check, as is 0.
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// The getaddrinfo error as an errno value for the log: the system's own for
// a system error, "host unreachable" for a name that does not resolve.
int resolution_error(int code) {
    return code == EAI_SYSTEM ? errno : EHOSTUNREACH;
}

}  // namespace

std::string GpsdAddress::text() const {
    // Without brackets the colons of an IPv6 host could not be told from the one before the port.
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(k_gpsd_scheme) + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string GpsdAddress::device_name() const {
    return "gpsd (" + text().substr(k_gpsd_scheme.size()) + ")";
}

std::optional<GpsdAddress> parse_gpsd_address(std::string_view binding) {
    if (!binding.starts_with(k_gpsd_scheme)) {
        return std::nullopt;
    }
    std::string_view rest = binding.substr(k_gpsd_scheme.size());
    GpsdAddress address;
    std::string_view host;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "[ab:1]:80" the bracket closes at 5, so the host is the four characters from 1, and
        // rest becomes ":80".
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), is_ipv6_char)) {
            return std::nullopt;
        }
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
        if (host.empty() || host.size() > 253 ||
            !std::all_of(host.begin(), host.end(), is_name_char)) {
            return std::nullopt;
        }
    }
    if (!rest.empty()) {
        if (!rest.starts_with(':')) {
            return std::nullopt;
        }
        const std::optional<std::uint16_t> port = parse_port(rest.substr(1));
        if (!port) {
            return std::nullopt;
        }
        address.port = *port;
    }
    address.host = std::string(host);
    return address;
}

GpsdStream::GpsdStream(const GpsdAddress& address, int com) : address_(address), com_(com) {}

GpsdStream::~GpsdStream() {
    close();
}

std::unique_ptr<GpsdStream> GpsdStream::open(const GpsdAddress& address, int com) {
    // The stream is returned even when connecting failed at once; is_open() and error() tell the
    // outcome.
    auto stream = std::make_unique<GpsdStream>(address, com);
    stream->start_connecting();
    return stream;
}

bool GpsdStream::start_connecting() {
    endpoints_.clear();
    next_endpoint_ = 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(address_.port);
    const int code = ::getaddrinfo(address_.host.c_str(), service.c_str(), &hints, &found);
    if (code != 0) {
        error_ = resolution_error(code);
        return false;
    }
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(a->ai_addr);
        endpoints_.push_back({a->ai_family, {bytes, bytes + a->ai_addrlen}});
    }
    ::freeaddrinfo(found);
    // Stands as the error when the list held no address; a failed attempt overwrites it.
    error_ = ECONNREFUSED;
    return try_next_address();
}

// Tries the addresses in turn until one accepts or is being connected to.
bool GpsdStream::try_next_address() {
    while (next_endpoint_ < endpoints_.size()) {
        // The index moves on before the attempt, so a failed address is not tried twice and the
        // mutual calls with advance() end with the list.
        const Endpoint& e = endpoints_[next_endpoint_++];
        const int fd = ::socket(e.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error_ = errno;
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr*>(e.address.data());
        if (::connect(fd, address, static_cast<socklen_t>(e.address.size())) == 0 ||
            errno == EINPROGRESS) {
            fd_ = fd;
            state_ = State::connecting;
            connect_started_ms_ = now_ms();
            // The connect may be decided already. If it failed, advance() has gone on to the other
            // addresses, so the answer comes from is_open().
            advance();
            return is_open();
        }
        error_ = errno;
        ::close(fd);
    }
    state_ = State::closed;
    return false;
}

void GpsdStream::advance() {
    if (state_ != State::connecting) {
        return;
    }
    pollfd p{fd_, POLLOUT, 0};
    // The zero timeout only looks. The socket turns writable once the connect has ended, well or
    // badly; until then the time limit, counted anew for each address, is checked.
    if (::poll(&p, 1, 0) <= 0) {
        if (now_ms() - connect_started_ms_ > k_connect_timeout_ms) {
            ::close(fd_);
            fd_ = -1;
            error_ = ETIMEDOUT;
            try_next_address();
        }
        return;
    }
    int result = 0;
    socklen_t size = sizeof result;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &result, &size) != 0) {
        result = errno;
    }
    if (result != 0) {
        ::close(fd_);
        fd_ = -1;
        error_ = result;
        try_next_address();
        return;
    }
    state_ = State::connected;
    // The last connection may have ended inside a report; without this the first line of the new
    // one could be dropped.
    filter_.restart();
    // A few dozen bytes into an empty socket buffer go at once.
    const ssize_t sent =
        ::send(fd_, k_watch_command.data(), k_watch_command.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // A partly sent command counts as a failure, as gpsd would not have the whole request.
    if (sent != static_cast<ssize_t>(k_watch_command.size())) {
        fail(sent < 0 ? errno : EIO);
    }
}

// Unlike close(), leaves pending_ alone, so sentences already received can still be read.
void GpsdStream::fail(int error) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    state_ = State::closed;
    error_ = error;
}

// A report is dropped whole: a list of devices alone can be longer than a
// sentence may be.
void GpsdReportFilter::take(const std::uint8_t* bytes, std::size_t length,
                            std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        // The first byte of a line decides for all of it, and both flags outlive the call, so a
        // line may be split between blocks. Of the two lines {"class":1} and $GPGGA, the second
        // alone passes, with its newline.
        if (at_line_start_) {
            in_report_ = b == '{';
            at_line_start_ = false;
        }
        if (!in_report_) {
            out.push_back(b);
        }
        if (b == '\n') {
            at_line_start_ = true;
            in_report_ = false;
        }
    }
}

void GpsdStream::receive() {
    std::uint8_t buffer[4096];
    // Checked before each recv, so up to 4095 bytes beyond the limit can be held.
    while (state_ == State::connected && pending_.size() - pending_start_ < k_pending_limit) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            filter_.take(buffer, static_cast<std::size_t>(got), pending_);
        } else if (got == 0) {
            fail(ECONNRESET);  // gpsd closed the connection
        } else if (errno == EINTR) {
            continue;
        } else {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                fail(errno);
            }
            break;
        }
    }
}

std::optional<std::size_t> GpsdStream::bytes_waiting() {
    // The order matters: receive() does nothing until advance() has seen the connection come up.
    advance();
    receive();
    const std::size_t waiting = pending_.size() - pending_start_;
    // Zero with an open socket means nothing yet; after a failure the sentences left are handed
    // out first.
    if (waiting == 0 && fd_ < 0) {
        return std::nullopt;
    }
    return waiting;
}

std::optional<std::size_t> GpsdStream::read(void* buffer, std::size_t size) {
    const std::optional<std::size_t> waiting = bytes_waiting();
    if (!waiting) {
        return std::nullopt;
    }
    const std::size_t n = std::min(size, *waiting);
    std::memcpy(buffer, pending_.data() + pending_start_, n);
    pending_start_ += n;
    if (pending_start_ == pending_.size()) {
        pending_.clear();
        pending_start_ = 0;
    } else if (pending_start_ > k_pending_limit / 2) {
        // The rest moves to the front once more than 32 KiB have been read, so short reads do not
        // each shift the buffer. With 40000 of 60000 bytes read, 20000 move.
        pending_.erase(pending_.begin(),
                       pending_.begin() + static_cast<std::ptrdiff_t>(pending_start_));
        pending_start_ = 0;
    }
    return n;
}

std::optional<std::size_t> GpsdStream::write(const void* data, std::size_t size) {
    advance();
    if (state_ != State::connected) {
        error_ = ENOTCONN;
        return std::nullopt;
    }
    const ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A full send buffer is no failure: 0 says that nothing was taken this time.
            return 0;
        }
        fail(errno);
        return std::nullopt;
    }
    return static_cast<std::size_t>(sent);
}

bool GpsdStream::set_line_settings(const LineSettings& settings) {
    line_ = settings;
    return true;
}

bool GpsdStream::set_timeouts(const PortTimeouts&) {
    return true;
}

bool GpsdStream::set_queue_sizes(std::uint32_t, std::uint32_t) {
    return true;
}

bool GpsdStream::purge() {
    // Bytes still in the socket are taken in first so that they are dropped too. The filter keeps
    // its place, so the rest of a half-received report is still recognised.
    advance();
    receive();
    pending_.clear();
    pending_start_ = 0;
    return true;
}

void GpsdStream::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    state_ = State::closed;
    pending_.clear();
    pending_start_ = 0;
    endpoints_.clear();
    next_endpoint_ = 0;
}

bool GpsdStream::reopen() {
    close();
    return start_connecting();
}

}  // namespace tarvo::platform
