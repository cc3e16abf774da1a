// The protocol list and the protocols this program has. The registrations
// live beside the list so that every program that walks the list links them.

#include "gps/gps_protocol.h"
#include "gps/nmea_protocol.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "settings/settings.h"

namespace tarvo::gps {

namespace {

const ProtocolType* list_head = nullptr;

template <typename Handler>
std::unique_ptr<GpsProtocol> make_handler(TickSource ticks) {
    return std::make_unique<Handler>(ticks);
}

struct Registration {
    Registration(ProtocolType& entry, ProtocolType::Factory create, std::u16string_view key,
                 std::uint32_t displayNameId, bool enabledByDefault) {
        registerProtocol(entry, create, key, displayNameId, enabledByDefault);
    }
};

// Registered in this order, tried in the reverse one: 9600 bit/s first when
// the user enables it.
ProtocolType nmea_entry;
const Registration nmea_registration(nmea_entry, &make_handler<Nmea4800Protocol>, u"nmea", 2241,
                                     true);
ProtocolType nmea9600_entry;
const Registration nmea9600_registration(nmea9600_entry, &make_handler<Nmea9600Protocol>,
                                         u"nmea9600", 2242, false);

}  // namespace

std::u16string ProtocolType::displayName() const {
    return platform::load_string(displayNameId);
}

void registerProtocol(ProtocolType& entry, ProtocolType::Factory create, std::u16string_view key,
                      std::uint32_t displayNameId, bool enabledByDefault) {
    entry.create = create;
    entry.key = key;
    entry.displayNameId = displayNameId;
    entry.enabledByDefault = enabledByDefault;
    entry.next = list_head;
    list_head = &entry;
}

const ProtocolType* protocolList() {
    return list_head;
}

bool protocol_enabled(const ProtocolType& type) {
    return settings::get_bool(platform::format(u"Enable_Protocol_%s", type.key),
                              type.enabledByDefault);
}

}  // namespace tarvo::gps
