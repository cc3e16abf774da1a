#pragma once

// The device behind a serial port as the driver keys name it, for the port
// list of the options.

#include <string>

#include "platform/registry.h"

namespace tarvo::options {

inline constexpr std::size_t k_device_name_capacity = 64;

// Among the sub-keys of `drivers`, the first whose "Prefix" is "COM" (case
// ignored) and whose "Index" is `port`: its "FriendlyName" (at most 64
// characters), else the sub-key's own name; "-" when none matches.
std::u16string serial_device_name(const platform::RegistryKey& drivers, int port);

}  // namespace tarvo::options
