/*
 * Keeps the bytes in one of two members and lets in_memory_, not emptiness, choose which one
 * view() reads, so an empty vector still counts as memory. A default-made storage gives an empty
 * view.
 */
#include "map/map_storage.h"

#include <utility>

namespace tarvo::map {

MapStorage MapStorage::from_mapping(platform::FileMapping mapping) {
    MapStorage storage;
    storage.mapping_ = std::move(mapping);
    return storage;
}

MapStorage MapStorage::from_bytes(std::vector<std::uint8_t> bytes) {
    MapStorage storage;
    storage.memory_ = std::move(bytes);
    storage.in_memory_ = true;
    return storage;
}

platform::ByteView MapStorage::view() const {
    if (in_memory_) {
        return platform::ByteView(memory_.data(), memory_.size());
    }
    return mapping_.is_open() ? mapping_.view() : platform::ByteView();
}

}  // namespace tarvo::map
