#pragma once

// Reads a resource container. The bytes may come from a language file beside
// the program, so nothing in them is trusted: every offset, size and count is
// checked, and a container with any fault is rejected whole.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/resources/resource_types.h"

namespace tarvo::platform::resources {

std::optional<ResourceSet> read_container(const std::uint8_t* data, std::size_t size);

}  // namespace tarvo::platform::resources
