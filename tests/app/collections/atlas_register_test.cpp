// The register of atlases in the registry: entry names from folders, what a
// missing value reads as, and that a name never reaches below its own key.

#include "app/collections/atlas_register.h"

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "support/temp_folder.h"

namespace tarvo::collections {
namespace {

using platform::Hive;
using platform::RegistryKey;

TEST(AtlasRegister, NamesAnEntryByTheFolderLastComponent) {
    struct Case {
        std::u16string_view folder;
        std::u16string_view name;
    };
    // A trailing slash does not count, and "/" has no last component and so stands for itself. A
    // backslash becomes '_' because the registry separates keys with it, and the name would
    // otherwise reach into a subkey.
    const Case cases[] = {
        {u"/media/card/Region", u"Region"},
        {u"/media/card/Region/", u"Region"},
        {u"/media/card/50% off", u"50% off"},
        {u"/media/a\\b", u"a_b"},
        {u"Region", u"Region"},
        {u"/", u"/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(register_name(c.folder), c.name) << std::string(c.folder.begin(), c.folder.end());
    }
}

TEST(AtlasRegister, WritesTheEntryAndReadsItBack) {
    const test::TempHome home;
    ASSERT_EQ(register_atlas(u"/maps/Region", 3), u"Region");
    ASSERT_EQ(register_atlas(u"/maps/Other", 1), u"Other");
    // The same last component: the later folder takes the entry over.
    ASSERT_EQ(register_atlas(u"/card/Region", 5), u"Region");

    // Opened, not created, so the check cannot bring the key into being itself.
    const RegistryKey region =
        RegistryKey::open(Hive::local_machine, u"Software\\Tarvo\\MapCollections\\Region");
    ASSERT_TRUE(region);
    EXPECT_EQ(region.query_string(u""), u"Region");

    const std::vector<RegisteredAtlas> entries = read_register();
    ASSERT_EQ(entries.size(), 2u);
    // Taking over an entry replaces its path and count but keeps its place, so Region still comes
    // before Other.
    EXPECT_EQ(entries[0].name, u"Region");
    EXPECT_EQ(entries[0].path, u"/card/Region");
    EXPECT_EQ(entries[0].maps, 5u);
    EXPECT_EQ(entries[1].name, u"Other");
}

TEST(AtlasRegister, MissingValuesReadAsUnknown) {
    const test::TempHome home;
    const RegistryKey key = RegistryKey::create(Hive::local_machine, k_collections_key);
    // Bare has no values at all and Typed has one of the wrong type. Both must still be listed,
    // with the count unknown rather than 0 or 7.
    key.create_subkey(u"Bare");
    key.create_subkey(u"Typed").set_string(u"Maps", u"7");  // text where a number belongs

    const std::vector<RegisteredAtlas> entries = read_register();
    ASSERT_EQ(entries.size(), 2u);
    for (const RegisteredAtlas& e : entries) {
        EXPECT_FALSE(e.maps);
        EXPECT_FALSE(e.path);
    }
}

TEST(AtlasRegister, ANameWithABackslashTouchesNoOtherKey) {
    const test::TempHome home;
    ASSERT_TRUE(register_atlas(u"/maps/Region", 3));
    const RegistryKey region =
        RegistryKey::open(Hive::local_machine, u"Software\\Tarvo\\MapCollections\\Region");
    // A real key at the place that "Region\Inner" would reach if the name were taken as a registry
    // path.
    region.create_subkey(u"Inner");

    EXPECT_FALSE(unregister_atlas(u"Region\\Inner"));
    EXPECT_FALSE(set_registered_maps(u"Region\\Inner", 9));
    // Inner must survive the refused removal and must not have received the count of 9.
    EXPECT_TRUE(region.open_subkey(u"Inner"));
    EXPECT_FALSE(region.open_subkey(u"Inner").query_dword(u"Maps"));

    // Region has a subkey by now, and removing the entry has to succeed all the same.
    EXPECT_TRUE(unregister_atlas(u"Region"));
    EXPECT_TRUE(read_register().empty());
}

}  // namespace
}  // namespace tarvo::collections
