#pragma once

// The routing graph lives only for one call, and on a small device its
// arrays are the largest allocations the program makes. Every array of the
// graph draws from one budget, so that a map whose network would not fit
// (or a damaged header that claims billions of nodes) fails as an
// out-of-memory condition instead of taking the machine down.

#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace tarvo::map::routing {

class MemoryBudget {
  public:
    static constexpr std::size_t k_default_limit = std::size_t{512} << 20;

    explicit MemoryBudget(std::size_t limit = k_default_limit) : limit_(limit) {}

    bool take(std::size_t bytes) {
        if (bytes > limit_ - used_) {
            return false;
        }
        used_ += bytes;
        return true;
    }
    void give_back(std::size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }
    std::size_t used() const { return used_; }

  private:
    std::size_t limit_;
    std::size_t used_ = 0;
};

// An array that grows by doubling and charges its capacity to a budget.
// Growth reports failure instead of throwing.
template <class T>
class GrowArray {
  public:
    explicit GrowArray(MemoryBudget& budget) : budget_(&budget) {}
    GrowArray(const GrowArray&) = delete;
    GrowArray& operator=(const GrowArray&) = delete;
    ~GrowArray() { budget_->give_back(items_.capacity() * sizeof(T)); }

    bool push_back(const T& item) {
        if (items_.size() == items_.capacity() && !reserve(grown_capacity())) {
            return false;
        }
        items_.push_back(item);
        return true;
    }

    // Exactly `count` default items; false when they do not fit.
    bool assign(std::size_t count, const T& item) {
        if (count > items_.capacity() && !reserve(count)) {
            return false;
        }
        items_.assign(count, item);
        return true;
    }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T& back() { return items_.back(); }
    void pop_back() { items_.pop_back(); }
    void clear() { items_.clear(); }

  private:
    std::size_t grown_capacity() const {
        return items_.capacity() == 0 ? std::size_t{16} : items_.capacity() * 2;
    }

    bool reserve(std::size_t capacity) {
        if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            return false;
        }
        const std::size_t extra = (capacity - items_.capacity()) * sizeof(T);
        if (!budget_->take(extra)) {
            return false;
        }
        try {
            items_.reserve(capacity);
        } catch (const std::bad_alloc&) {
            budget_->give_back(extra);
            return false;
        } catch (const std::length_error&) {
            budget_->give_back(extra);
            return false;
        }
        return true;
    }

    MemoryBudget* budget_;
    std::vector<T> items_;
};

}  // namespace tarvo::map::routing
