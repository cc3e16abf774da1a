#pragma once

// The bytes of an open map: a read-only mapping of its file or, for tests and
// tools, a copy in memory. Readers only ever see a bounds-checked view.

#include <cstdint>
#include <vector>

#include "platform/file_mapping.h"

namespace tarvo::map {

class MapStorage {
  public:
    MapStorage() = default;
    static MapStorage from_mapping(platform::FileMapping mapping);
    static MapStorage from_bytes(std::vector<std::uint8_t> bytes);

    platform::ByteView view() const;
    std::size_t size() const { return view().size(); }

  private:
    platform::FileMapping mapping_;
    std::vector<std::uint8_t> memory_;
    bool in_memory_ = false;
};

}  // namespace tarvo::map
