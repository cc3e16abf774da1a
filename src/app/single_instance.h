#pragma once

// One running instance per user and device root. The first instance holds a
// lock file and listens on a local socket; a later start finds the lock
// taken, asks the running instance to come to the front, and ends.

#include <QLocalServer>

#include <functional>
#include <memory>

namespace tarvo::app {

class SingleInstance {
  public:
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // This process becomes the running instance, or nothing when another one
    // runs (which has then been asked to come to the front). A restart waits
    // a few seconds for the old instance to let go, and then takes over.
    static std::unique_ptr<SingleInstance> claim(bool restart);

    // Called on the window thread when a later start asks for the front.
    void on_raise_request(std::function<void()> raise) { raise_ = std::move(raise); }

  private:
    SingleInstance(int lock_fd);
    void listen();

    int lock_fd_;
    QLocalServer server_;
    std::function<void()> raise_;
};

}  // namespace tarvo::app
