#pragma once

// The environment the program runs in when tests start it: its own device
// root and data folder, and no way to reach the machine's serial ports.

#include <QProcessEnvironment>

#include "support/temp_folder.h"

namespace tarvo::test {

inline QProcessEnvironment program_environment(const TempFolder& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVO_HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.file("data")));
    env.remove("TARVO_SCREENSHOT");
    // Every port number leads nowhere: the machine's own serial ports stay
    // untouched while the receiver search runs.
    for (int com = 1; com <= 19; ++com) {
        env.insert(QStringLiteral("TARVO_COM%1").arg(com), "/nonexistent/tarvo-test-port");
    }
    return env;
}

}  // namespace tarvo::test
