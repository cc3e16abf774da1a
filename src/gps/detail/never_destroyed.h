#pragma once

// A process-wide object that is built on first use and never destroyed.
// Reader threads that did not end within a stop's wait are let go, and may
// still touch the GPS objects while the process runs its exit handlers.

#include <new>
#include <utility>

namespace tarvo::gps::detail {

template <typename T>
class NeverDestroyed {
  public:
    template <typename... Args>
    explicit NeverDestroyed(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

  private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace tarvo::gps::detail
