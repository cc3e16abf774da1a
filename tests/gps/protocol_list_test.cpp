/*
 * Walks the linked list that protocolList() returns in step with a table of expected entries, and
 * creates a handler from each node to read the baud rate it really uses. The second node is then
 * switched off through its setting, which has to win over its default.
 */
#include "gps/gps_protocol.h"

#include <gtest/gtest.h>

#include "gps/nmea_protocol.h"
#include "gps_test_support.h"

namespace tarvo::gps {
namespace {

TEST(ProtocolList, NmeaAt9600ComesFirstAndIsOffByDefault) {
    test::TestHome home;
    struct Expected {
        std::u16string_view key;
        std::u16string display_name;
        bool enabled_by_default;
        std::uint32_t baud;
    };
    const Expected expected[] = {
        {u"nmea9600", u"NMEA-0183 (9600 bps)", false, 9600},
        {u"nmea", u"NMEA-0183", true, 4800},
    };
    const ProtocolType* type = protocolList();
    for (const Expected& e : expected) {
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->key, e.key);
        EXPECT_EQ(type->displayName(), e.display_name);
        EXPECT_EQ(type->enabledByDefault, e.enabled_by_default);
        EXPECT_EQ(protocol_enabled(*type), e.enabled_by_default);
        const std::unique_ptr<GpsProtocol> handler = type->create(nullptr);
        const auto* nmea = dynamic_cast<const NmeaProtocol*>(handler.get());
        ASSERT_NE(nmea, nullptr);
        EXPECT_EQ(nmea->baudRate(), e.baud);
        type = type->next;
    }
    // The loop has moved two nodes on, so a third protocol in the list would leave type non-null
    // here.
    EXPECT_EQ(type, nullptr);

    settings::set_bool(u"Enable_Protocol_nmea", false);
    EXPECT_FALSE(protocol_enabled(*protocolList()->next));
}

}  // namespace
}  // namespace tarvo::gps
