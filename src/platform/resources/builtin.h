#pragma once

// The program's own resources (the Russian ones), compiled from the resource
// script at build time and linked in as bytes.

#include <cstddef>
#include <cstdint>

namespace tarvo::platform::resources {

extern const std::uint8_t k_builtin_container[];
extern const std::size_t k_builtin_container_size;

}  // namespace tarvo::platform::resources
