/*
 * Hands arbitrary bytes, without a terminating zero, to parse_available_memory and drops the
 * result, so only a crash or sanitizer report fails.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/device_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)tarvo::platform::parse_available_memory(text);
    return 0;
}
