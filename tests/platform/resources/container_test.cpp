/*
 * Checks the binary container by writing a ResourceSet to bytes and reading it back. One sample
 * set feeds the round trip, the truncation test and the table of damaged cases, where a copy of
 * good bytes is changed in one place and must then be refused. The small helpers read and patch
 * numbers at known offsets and find a directory entry, so the tests follow the written layout: a
 * header, the directory, then the payloads the entries point to.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/resources/container_format.h"
#include "platform/resources/container_reader.h"
#include "platform/resources/container_writer.h"

namespace tarvo::platform::resources {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds at least one resource of each kind the tests look up. The damage cases find entries by
// these ids, so removing or renumbering string 2000 or 2144, menu 100, menu bar 100, dialog 110 or
// icon 1400 breaks them.
ResourceSet sample_set() {
    ResourceSet set;
    set.language = 0x0409;
    set.strings[2000] = u"Cannot create the file\n %s.";
    set.strings[2144] = u"ГИС Тарво (Vaza)";
    set.strings[40030] = u"File";

    MenuItem open{u"&Open map...", 57601};
    MenuItem separator;
    separator.separator = true;
    MenuItem route{u"Route"};
    route.is_popup = true;
    route.popup = {MenuItem{u"Add point", 40039}, MenuItem{u"Remove all points", 40040}};
    MenuItem checked{u"Show gauges", 40023};
    checked.checked = true;
    MenuItem grayed{u"About the map", 40037};
    grayed.grayed = true;
    MenuItem file{u"File"};
    file.is_popup = true;
    // Between them the items cover a plain command, a separator, a nested popup and both state
    // flags, so losing one of these shows up in the round trip.
    file.popup = {open, separator, route, checked, grayed};
    set.menus[100].items = {file};

    MenuBarTemplate bar;
    bar.menu_id = 100;
    bar.buttons = {MenuBarButton{400, k_image_none, 0x04, 0x18, 40030, 0},
                   MenuBarButton{40001, 1, 0x04, 0x10, 0, 0}};
    set.menu_bars[100] = bar;

    DialogTemplate dialog;
    dialog.style = 0x80C00040;
    dialog.rect = {0, 0, 137, 160};
    dialog.caption = u"Прогресс";
    dialog.font_size = 8;
    dialog.font_face = u"Tahoma";
    // The last item has no id of its own and a negative x, so the round trip also proves that
    // coordinates keep their sign.
    dialog.items = {DialogItem{u"STATIC", u"", 1198, 0x50020000, 0, {4, 4, 129, 18}},
                    DialogItem{u"BUTTON", u"Отменить", 2, 0x50010000, 0, {44, 42, 49, 14}},
                    DialogItem{u"STATIC", u"", k_no_item_id, 0x50000007, 0, {-1, 0, 3, 3}}};
    set.dialogs[110] = dialog;

    set.bitmaps[100] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    set.icons[1400] = {9, 8, 7};
    return set;
}

// Overwrites four bytes in place, low byte first: 0x0409 is stored as 09 04 00 00. The caller must
// make sure that offset + 4 lies within the bytes.
void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t get_u32(const Bytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

std::optional<ResourceSet> read(const Bytes& bytes) {
    return read_container(bytes.data(), bytes.size());
}

// Offset of the directory entry for (kind, id) in a written container.
std::size_t entry_of(const Bytes& bytes, ResourceKind kind, std::uint32_t id) {
    // The entry count is at byte 8 of the header. Within an entry the kind is at byte 0, the id at
    // 4, the payload's offset at 8 and its length at 12; the damage cases use the same positions.
    const std::uint32_t count = get_u32(bytes, 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = k_header_size + i * k_entry_size;
        if (bytes[entry] == static_cast<std::uint8_t>(kind) && get_u32(bytes, entry + 4) == id) {
            return entry;
        }
    }
    ADD_FAILURE() << "no entry " << id;
    // Marks the test as failed, so a case that then patches offset 0 cannot pass unnoticed.
    return 0;
}

TEST(ResourceContainer, WhatIsWrittenReadsBackTheSame) {
    const ResourceSet set = sample_set();
    const std::optional<ResourceSet> back = read(write_container(set));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, set);
}

TEST(ResourceContainer, EmptySetIsAValidContainer) {
    const Bytes bytes = write_container(ResourceSet{});
    EXPECT_EQ(bytes.size(), k_header_size);
    EXPECT_TRUE(read(bytes).has_value());
}

TEST(ResourceContainer, EveryTruncationIsRejected) {
    const Bytes bytes = write_container(sample_set());
    // Tries every shorter length, from no bytes at all to one byte less than the whole.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(read_container(bytes.data(), size).has_value()) << size;
    }
}

TEST(ResourceContainer, DamagedContainersAreRejected) {
    struct Case {
        const char* fault;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"magic", [](Bytes& b) { b[0] = 'X'; }},
        {"version", [](Bytes& b) { b[4] = 2; }},
        {"total size larger", [](Bytes& b) { put_u32(b, 12, get_u32(b, 12) + 1); }},
        {"trailing byte", [](Bytes& b) { b.push_back(0); }},
        {"entry count beyond the file", [](Bytes& b) { put_u32(b, 8, 0x10000000); }},
        {"unknown kind", [](Bytes& b) { b[entry_of(b, ResourceKind::icon, 1400)] = 7; }},
        {"reserved field", [](Bytes& b) { b[entry_of(b, ResourceKind::string, 2000) + 2] = 1; }},
        {"directory out of order",
         [](Bytes& b) { put_u32(b, entry_of(b, ResourceKind::string, 2000) + 4, 50000); }},
        {"duplicate id",
         [](Bytes& b) { put_u32(b, entry_of(b, ResourceKind::string, 2144) + 4, 2000); }},
        {"payload inside the directory",
         [](Bytes& b) { put_u32(b, entry_of(b, ResourceKind::string, 2000) + 8, 0); }},
        {"payload past the end",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::icon, 1400);
             put_u32(b, e + 12, get_u32(b, e + 12) + 1);
         }},
        {"payload offset overflow",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::icon, 1400);
             // In 32 bits this offset plus 0x20 wraps round to 0x10, which looks like an end well
             // inside the file. The reader has to compare without letting the sum overflow.
             put_u32(b, e + 8, 0xFFFFFFF0);
             put_u32(b, e + 12, 0x20);
         }},
        {"odd text length",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::string, 2000);
             // Texts are stored as two-byte units, so a length one byte shorter cannot be a whole
             // number of them.
             put_u32(b, e + 12, get_u32(b, e + 12) - 1);
         }},
        {"menu payload cut short",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::menu, 100);
             put_u32(b, e + 12, get_u32(b, e + 12) - 2);
         }},
        {"menu item count too large",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::menu, 100);
             // The payload begins with the number of items. It now claims at least 255, while the
             // sample menu has a single top-level item.
             b[get_u32(b, e + 8)] = 0xFF;
         }},
        {"unknown menu flag",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::menu, 100);
             b[get_u32(b, e + 8) + 2] |= 0x80;
         }},
        {"dialog text length past its payload",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::dialog, 110);
             // A text length lies at byte 16 of the payload; this is its high byte, so the length
             // becomes at least 0x7F00.
             b[get_u32(b, e + 8) + 16 + 1] = 0x7F;
         }},
        {"menu bar button count too large",
         [](Bytes& b) {
             const std::size_t e = entry_of(b, ResourceKind::menu_bar, 100);
             // The sample bar has two buttons, so a count of three asks for one more than the
             // payload holds.
             b[get_u32(b, e + 8) + 2] = 3;
         }},
    };
    const Bytes good = write_container(sample_set());
    // The undamaged bytes must be accepted first; otherwise each refusal below could have some
    // other cause than its damage.
    ASSERT_TRUE(read(good).has_value());
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so one fault cannot hide another.
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(read(bytes).has_value()) << c.fault;
    }
}

TEST(ResourceContainer, MenusNestedTooDeepAreRejected) {
    auto nested = [](int depth) {
        MenuItem item{u"leaf", 1};
        // Each pass wraps the menu built so far in one more popup: depth 1 gives a popup holding
        // the leaf, depth 2 a popup around that.
        for (int i = 0; i < depth; ++i) {
            MenuItem popup{u"popup"};
            popup.is_popup = true;
            popup.popup = {item};
            item = popup;
        }
        ResourceSet set;
        set.menus[1].items = {item};
        return write_container(set);
    };
    // The limit itself is still allowed; one level more is refused.
    EXPECT_TRUE(read(nested(k_max_menu_depth)).has_value());
    EXPECT_FALSE(read(nested(k_max_menu_depth + 1)).has_value());
}

}  // namespace
}  // namespace tarvo::platform::resources
