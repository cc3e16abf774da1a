#pragma once

// Heap allocations made by this program so far (operator new replaced).

#include <cstdint>

std::uint64_t allocation_count();
