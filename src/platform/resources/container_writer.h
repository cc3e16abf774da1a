#pragma once

// Writes a resource container: the compiler's output and the tests' fixtures.

#include <cstdint>
#include <vector>

#include "platform/resources/resource_types.h"

namespace tarvo::platform::resources {

std::vector<std::uint8_t> write_container(const ResourceSet& set);

}  // namespace tarvo::platform::resources
