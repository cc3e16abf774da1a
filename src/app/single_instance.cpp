#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QString>
#include <string>

#include "platform/clock.h"
#include "platform/device_folders.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace tarvo::app {

namespace {

constexpr char k_raise_request[] = "raise\n";

// A socket path must fit the system's 108 bytes with its terminating zero.
constexpr std::size_t k_socket_path_capacity = 107;

// Per device root, so a test's instance never meets the user's own. The
// socket lives in the device root beside the lock, so a killed instance
// leaves nothing behind outside it; a root too deep for a socket path gets
// a name in the temporary folder, per user and root.
QString server_name() {
    const std::u16string root = platform::device_root();
    const std::string beside_lock =
        platform::native_path(platform::path_join(root, u"tarvo.socket"));
    if (beside_lock.size() <= k_socket_path_capacity) {
        return QString::fromStdString(beside_lock);
    }
    const std::size_t hash = std::hash<std::u16string>{}(root);
    return QStringLiteral("tarvo-%1-%2")
        .arg(::getuid())
        .arg(static_cast<qulonglong>(hash), 16, 16, QLatin1Char('0'));
}

int open_lock_file() {
    const std::string path =
        platform::native_path(platform::path_join(platform::device_root(), u"tarvo.lock"));
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

void ask_running_instance_to_raise() {
    QLocalSocket socket;
    socket.connectToServer(server_name());
    if (socket.waitForConnected(1000)) {
        socket.write(k_raise_request);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
}

}  // namespace

SingleInstance::SingleInstance(int lock_fd) : lock_fd_(lock_fd) {}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lock_fd_ >= 0) {
        ::close(lock_fd_);  // releases the lock
    }
}

std::unique_ptr<SingleInstance> SingleInstance::claim(bool restart) {
    const int fd = open_lock_file();
    bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && restart) {
        for (int i = 0; i < 50 && !locked; ++i) {
            platform::sleep_ms(100);
            locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        }
        locked = true;  // the old instance is stuck; this one takes over
    }
    if (!locked) {
        if (fd >= 0) {
            ::close(fd);
        }
        ask_running_instance_to_raise();
        return nullptr;
    }
    std::unique_ptr<SingleInstance> instance(new SingleInstance(fd));
    instance->listen();
    return instance;
}

void SingleInstance::listen() {
    // A socket left behind by an instance that was killed would block listen().
    QLocalServer::removeServer(server_name());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(server_name());
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->readAll().startsWith("raise") && raise_) {
                    raise_();
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

}  // namespace tarvo::app
