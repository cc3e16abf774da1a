#pragma once

// Receiver protocols: what a reader thread runs on an open serial port. A
// handler configures the port for its protocol and turns the bytes read into
// GPS data. Protocol types register themselves at static initialisation at
// the head of one list, so the list runs in reverse order of registration;
// that is the order in which a port tries them and the options page shows
// them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gps/nmea_parser.h"

namespace tarvo::platform {
class ComPort;
}

namespace tarvo::gps {

class GpsProtocol {
  public:
    virtual ~GpsProtocol() = default;
    // Configures `port` (set by the reader before) and resets the state.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual FeedResult feed(const std::uint8_t* bytes, std::size_t length) = 0;

    platform::ComPort* port = nullptr;
};

struct ProtocolType {
    // A new handler whose time rules go by `ticks` (the system's tick count
    // when null).
    using Factory = std::unique_ptr<GpsProtocol> (*)(TickSource ticks);

    Factory create = nullptr;
    std::u16string_view key;  // "Enable_Protocol_%s"
    std::uint32_t displayNameId = 0;
    bool enabledByDefault = false;
    const ProtocolType* next = nullptr;

    // From the string table of the language in use when asked, so that a
    // registration during static initialisation needs no texts yet.
    std::u16string displayName() const;
};

void registerProtocol(ProtocolType& entry, ProtocolType::Factory create, std::u16string_view key,
                      std::uint32_t displayNameId, bool enabledByDefault);

const ProtocolType* protocolList();

// The setting "Enable_Protocol_<key>", defaulting to the type's default.
bool protocol_enabled(const ProtocolType& type);

}  // namespace tarvo::gps
