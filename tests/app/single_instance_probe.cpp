// Claims the single instance and reports on standard output what happened:
// "first" (then waits for a raise request and prints "raised"), or "other".
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/single_instance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool restart = argc > 1 && std::strcmp(argv[1], "/Start") == 0;
    auto instance = tarvo::app::SingleInstance::claim(restart);
    if (!instance) {
        std::puts("other");
        return 255;  // the program's −1
    }
    std::puts("first");
    std::fflush(stdout);
    instance->on_raise_request([] {
        std::puts("raised");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}
