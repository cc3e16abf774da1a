/*
 * Follows the linked lists that registration builds and checks their order and contents. The
 * fixture registers the catalogue before each test. One test then walks next_in_group from each
 * group's first_type, the other walks next from first_gauge_type. A group's list must run in
 * display order, while the overall list starts with the type registered last.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "catalogue_fixture.h"

namespace tarvo::gauges::test {
namespace {

using RegistrationTest = CatalogueTest;

TEST_F(RegistrationTest, EachGroupListsItsTypesInDisplayOrder) {
    struct Expected {
        std::u16string_view group;
        std::u16string_view group_name;
        std::vector<std::u16string_view> keys;
    };
    const Expected groups[] = {
        {u"gpsdata", u"Данные GPS", {u"time", u"speed", u"x", u"y", u"azimuth"}},
        {u"altitude", u"Высота", {u"vspeed", u"geoid", u"elev"}},
        {u"precision",
         u"Точность данных GPS",
         {u"elevprec", u"vdop", u"magvar", u"satellites", u"xyprec", u"hdop", u"gpsfix"}},
        {u"dgps", u"Данные DGPS", {u"dgpsstationid", u"dgpsupdateage"}},
        {u"system",
         u"Система",
         {u"protocolerrors", u"power", u"memory", u"mapsincache", u"mapfile", u"maprenderingtime",
          u"mapopeningtime", u"inittime"}},
    };
    for (const Expected& expected : groups) {
        const GaugeGroup& group = gauge_group(expected.group);
        EXPECT_EQ(group.name, expected.group_name) << utf8(expected.group);
        std::vector<std::u16string_view> keys;
        for (const GaugeType* type = group.first_type; type != nullptr;
             type = type->next_in_group) {
            // Compares addresses, not names, so a type linked into one group's list but pointing
            // back at another group fails here.
            EXPECT_EQ(type->group, &group);
            keys.push_back(type->key);
        }
        EXPECT_EQ(keys, expected.keys) << utf8(expected.group);
    }
}

TEST_F(RegistrationTest, EveryKeyOnceWithItsTextsAndOnlyProtocolErrorsResettable) {
    register_gauge_types();  // a second call must not register anything twice
    std::vector<std::u16string_view> keys;
    for (const GaugeType* type = first_gauge_type(); type != nullptr; type = type->next) {
        const std::string key = utf8(type->key);
        // Counted before the key is added, so a key met for the first time gives 0 and a repeated
        // one gives 1.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), type->key), 0) << key;
        keys.push_back(type->key);
        EXPECT_EQ(type->kind, k_kind_type);
        ASSERT_NE(type->gauge, nullptr) << key;
        EXPECT_FALSE(type->name.empty()) << key;
        // A name has to be non-empty and free of the marker; a description may be empty but must
        // not contain the marker either.
        EXPECT_EQ(type->name.find(u"<??"), std::u16string::npos) << key;
        EXPECT_EQ(type->description.find(u"<??"), std::u16string::npos) << key;
        EXPECT_EQ(type->resettable, type->key == u"protocolerrors") << key;
    }
    // The groups above hold 5 + 3 + 7 + 2 + 8 = 25 types, so adding a type changes this number as
    // well as its group's row.
    EXPECT_EQ(keys.size(), 25u);
    EXPECT_EQ(keys.front(), u"dgpsstationid");  // the last one registered
    EXPECT_EQ(find_gauge_type(u"elev")->name, u"Высота");
    EXPECT_EQ(find_gauge_type(u"dgpsupdateage")->name, u"DGPS age");
}

}  // namespace
}  // namespace tarvo::gauges::test
