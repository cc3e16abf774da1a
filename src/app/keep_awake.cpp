#include "app/keep_awake.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace tarvo::app {

void reset_idle_timer() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Sent without waiting for the answer: a desktop without the service
    // simply ignores it.
    bus.send(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                            QStringLiteral("/org/freedesktop/ScreenSaver"),
                                            QStringLiteral("org.freedesktop.ScreenSaver"),
                                            QStringLiteral("SimulateUserActivity")));
}

}  // namespace tarvo::app
