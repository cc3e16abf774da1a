// The resources the program ships: the built-in Russian ones and the English
// language file. Code everywhere asks for these ids, so both languages must
// hold every one of them, with the same menus and dialog layouts.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/resources/language.h"
#include "platform/text.h"

namespace tarvo::platform::resources {
namespace {

const ResourceSet& russian() {
    return builtin_resources();
}

// Loaded on the first call and held by a static pointer, so the returned reference stays valid for
// the whole run. If the file cannot be loaded, an empty set is returned and the tests report
// missing ids instead of dereferencing null.
const ResourceSet& english() {
    static const std::shared_ptr<const ResourceSet> set =
        load_language_file(from_utf8(TARVO_PROGRAM_DIR "/0409.rll"));
    static const ResourceSet empty;
    return set ? *set : empty;
}

// Every text id the program asks for.
constexpr std::uint32_t k_text_ids[] = {
    2000, 2001, 2002, 2003, 2007, 2008,  2009,  2010, 2011, 2013, 2014, 2015, 2016, 2017, 2018,
    2020, 2021, 2024, 2100, 2101, 2112,  2113,  2114, 2115, 2116, 2117, 2118, 2119, 2120, 2121,
    2122, 2123, 2124, 2125, 2126, 2128,  2129,  2130, 2133, 2134, 2135, 2136, 2137, 2138, 2139,
    2140, 2143, 2144, 2200, 2201, 2202,  2203,  2224, 2225, 2226, 2229, 2230, 2241, 2242, 2250,
    2251, 2252, 2253, 2254, 2255, 2256,  2257,  2270, 2271, 2273, 2275, 2276, 2300, 2301, 2302,
    2303, 2304, 2305, 2306, 2307, 2308,  2320,  2321, 2330, 2331, 2332, 2400, 2401, 2402, 2403,
    2404, 2405, 2406, 2407, 2408, 2409,  2412,  2413, 2414, 2415, 2416, 2417, 2418, 2419, 2420,
    3180, 3181, 3182, 3183, 3184, 3185,  3186,  3187, 3188, 3189, 3200, 3201, 3202, 3203, 3208,
    3209, 3230, 3231, 3232, 3233, 3234,  3235,  3236, 3237, 3238, 3239, 3240, 3241, 3242, 3243,
    3260, 3261, 3262, 3263, 3264, 3265,  3266,  3267, 3268, 3269, 3270, 3271, 3272, 3273, 3274,
    3275, 3300, 3301, 3302, 3303, 40030, 40031,
};

// These lists are looked up in the Russian set only. For menus, menu bars and dialogs the English
// side follows from the comparison of ids between the languages; icons are checked in the Russian
// set alone.
constexpr std::uint32_t k_menu_ids[] = {100, 101, 102, 103, 150};
constexpr std::uint32_t k_menu_bar_ids[] = {100, 150};
constexpr std::uint32_t k_icon_ids[] = {100, 101, 102, 103, 1400};
constexpr std::uint32_t k_dialog_ids[] = {100, 102, 103, 104, 105, 106, 107,
                                          108, 109, 110, 143, 151, 153};

// Reduces a map to its ids, so two languages can be compared by what they contain without their
// translated contents making them differ.
template <typename Map>
std::set<std::uint32_t> keys(const Map& map) {
    std::set<std::uint32_t> result;
    for (const auto& entry : map) {
        result.insert(entry.first);
    }
    return result;
}

// The command ids of a menu in order, with popups and separators marked.
void shape(const std::vector<MenuItem>& items, std::vector<int>& out) {
    for (const MenuItem& item : items) {
        // A popup holding command 57601 and a separator becomes -1, 57601, 0, -2. The closing mark
        // matters: without it, an item moved from the end of a popup to just after it would give
        // the same list. Texts and the checked or grayed state are left out.
        if (item.is_popup) {
            out.push_back(-1);
            shape(item.popup, out);
            out.push_back(-2);
        } else {
            out.push_back(item.separator ? 0 : item.command);
        }
    }
}

TEST(ShippedResources, BothLanguagesLoad) {
    // 1049 is 0x0419, the Windows language identifier for Russian; 0x0409 is US English.
    EXPECT_EQ(russian().language, 1049);
    EXPECT_EQ(english().language, 0x0409) << "0409.rll missing beside the program";
}

TEST(ShippedResources, EveryTextIdIsInBothLanguages) {
    for (const std::uint32_t id : k_text_ids) {
        const auto ru = russian().strings.find(id);
        const auto en = english().strings.find(id);
        // The end check comes first so that a missing id is never dereferenced. An empty text
        // counts as missing.
        EXPECT_TRUE(ru != russian().strings.end() && !ru->second.empty()) << "ru " << id;
        EXPECT_TRUE(en != english().strings.end() && !en->second.empty()) << "en " << id;
    }
}

TEST(ShippedResources, LanguagesHoldTheSameIds) {
    // Catches ids present in one language only, including those that are not in the lists above.
    // Whole sets are compared, so the failure message shows both.
    EXPECT_EQ(keys(russian().strings), keys(english().strings));
    EXPECT_EQ(keys(russian().menus), keys(english().menus));
    EXPECT_EQ(keys(russian().menu_bars), keys(english().menu_bars));
    EXPECT_EQ(keys(russian().dialogs), keys(english().dialogs));
    for (const std::uint32_t id : k_menu_ids) {
        EXPECT_TRUE(russian().menus.contains(id)) << "menu " << id;
    }
    for (const std::uint32_t id : k_menu_bar_ids) {
        EXPECT_TRUE(russian().menu_bars.contains(id)) << "menu bar " << id;
    }
    for (const std::uint32_t id : k_dialog_ids) {
        EXPECT_TRUE(russian().dialogs.contains(id)) << "dialog " << id;
    }
    for (const std::uint32_t id : k_icon_ids) {
        EXPECT_TRUE(russian().icons.contains(id)) << "icon " << id;
    }
}

TEST(ShippedResources, TranslationsKeepMenusAndLayouts) {
    for (const auto& [id, menu] : russian().menus) {
        std::vector<int> ru;
        std::vector<int> en;
        shape(menu.items, ru);
        // If the English menu is absent, its list stays empty and the comparison below reports the
        // difference, where at() would throw.
        if (english().menus.contains(id)) {
            shape(english().menus.at(id).items, en);
        }
        EXPECT_EQ(ru, en) << "menu " << id;
    }
    for (const auto& [id, bar] : russian().menu_bars) {
        // Bars are compared whole, since they refer to texts by id and hold nothing to translate.
        // An absent English bar is replaced by a default one, so it shows up as a mismatch.
        EXPECT_EQ(english().menu_bars.contains(id) ? english().menu_bars.at(id) : MenuBarTemplate{},
                  bar)
            << "menu bar " << id;
    }
    for (const auto& [id, dialog] : russian().dialogs) {
        if (!english().dialogs.contains(id)) {
            continue;  // reported above
        }
        const DialogTemplate& other = english().dialogs.at(id);
        EXPECT_EQ(dialog.rect, other.rect) << "dialog " << id;
        EXPECT_EQ(dialog.style, other.style) << "dialog " << id;
        // Stops the test here if the counts differ, because the loop below indexes both lists with
        // the same number.
        ASSERT_EQ(dialog.items.size(), other.items.size()) << "dialog " << id;
        for (std::size_t i = 0; i < dialog.items.size(); ++i) {
            // Items are paired by position, so their order has to agree as well as their ids.
            // Captions and item texts are not compared, as they are what a translation changes.
            EXPECT_EQ(dialog.items[i].id, other.items[i].id) << "dialog " << id << " item " << i;
            EXPECT_EQ(dialog.items[i].window_class, other.items[i].window_class)
                << "dialog " << id << " item " << i;
            EXPECT_EQ(dialog.items[i].rect, other.items[i].rect)
                << "dialog " << id << " item " << i;
            EXPECT_EQ(dialog.items[i].style, other.items[i].style)
                << "dialog " << id << " item " << i;
        }
    }
}

TEST(ShippedResources, FormatsMatchBetweenLanguages) {
    // A translation that loses or reorders a conversion would break the
    // formatting of its message.
    auto conversions = [](const std::u16string& text) {
        std::u16string result;
        // Stopping one short of the end keeps text[i + 1] in range, and writing it as i + 1 < size
        // also copes with an empty text, where size() - 1 would wrap round.
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            // Collects the character right after each percent sign that starts a conversion: "%s
            // on COM%d" gives "sd". A percent sign followed by another one, a space, a full stop
            // or a closing bracket is taken as plain text.
            if (text[i] == u'%' && text[i + 1] != u'%' && text[i + 1] != u' ' &&
                text[i + 1] != u'.' && text[i + 1] != u')') {
                result += text[i + 1];
            } else if (text[i] == u'%') {
                // Steps over the second character too; otherwise in "%%d" the second percent sign
                // would be read as the start of a %d.
                ++i;
            }
        }
        return result;
    };
    for (const auto& [id, text] : russian().strings) {
        const auto en = english().strings.find(id);
        // Ids without an English text are passed over, since the comparison of ids already fails
        // for them.
        if (en != english().strings.end()) {
            EXPECT_EQ(conversions(text), conversions(en->second)) << id;
        }
    }
}

TEST(ShippedResources, DialogItemsLieInsideTheirDialog) {
    for (const ResourceSet* set : {&russian(), &english()}) {
        for (const auto& [id, dialog] : set->dialogs) {
            EXPECT_LE(dialog.rect.cx, 137) << "dialog " << id;
            // Starts afresh for each dialog: an item id has to be unique within its dialog but may
            // be used again in another.
            std::set<std::uint16_t> ids;
            for (const DialogItem& item : dialog.items) {
                EXPECT_GE(item.rect.x, 0) << "dialog " << id << " item " << item.id;
                EXPECT_GE(item.rect.y, 0) << "dialog " << id << " item " << item.id;
                // Touching the edge is allowed: an item at x 4 and 133 wide just fits a dialog 137
                // wide.
                EXPECT_LE(item.rect.x + item.rect.cx, dialog.rect.cx)
                    << "dialog " << id << " item " << item.id;
                // A combo box's height includes its dropped list; closed it is
                // one edit line high.
                const int height = item.window_class == u"COMBOBOX" ? 12 : item.rect.cy;
                // With the closed height, a combo box at y 20 with cy 60 fits a dialog 40 high, as
                // 20 + 12 is 32; its full height would reach 80.
                EXPECT_LE(item.rect.y + height, dialog.rect.cy)
                    << "dialog " << id << " item " << item.id;
                // Several items may carry k_no_item_id, so it is exempt from the check for
                // repeats.
                if (item.id != k_no_item_id) {
                    EXPECT_TRUE(ids.insert(item.id).second)
                        << "dialog " << id << " repeats item " << item.id;
                }
            }
        }
    }
}

TEST(ShippedResources, SampleTextsAreExact) {
    struct Case {
        std::uint32_t id;
        const char16_t* russian;
        const char16_t* english;
    };
    // The samples cover what is easily damaged on the way from script to set: line breaks,
    // conversions, quotes, markup, Cyrillic and the degree sign.
    const Case cases[] = {
        {2144, u"ГИС Тарво (Vaza)", u"Tarvo GIS (Vaza)"},
        {2000, u"Не удается создать файл\n %s.\n(Ошибка %d).",
         u"Cannot create the file\n %s.\n(Error %d)."},
        {2119, u"%s через COM%d", u"%s on COM%d"},
        {2332, u"Широта/долгота ггг°мм'сс.с\"", u"Lat/lon ddd°mm'ss.s\""},
        {2137,
         u"<body>Это информация о качестве приёма GPS.<br><hr><a href=\"cmd:2\">закрыть</a></body>",
         u"<body>This is about the quality of GPS reception.<br><hr><a "
         u"href=\"cmd:2\">close</a></body>"},
        {40030, u"Файл", u"File"},
        {2277,
         u"Недостаточно памяти для выполнения операции. Закройте некоторые программы и повторите "
         u"попытку.",
         u"There is not enough memory to complete this operation. Close some programs and try "
         u"again."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(russian().strings.at(c.id), c.russian) << c.id;
        // A missing English text is compared as an empty one, so it is reported as a mismatch and
        // the remaining cases still run; at() would throw and end the test.
        EXPECT_EQ(english().strings.count(c.id) ? english().strings.at(c.id) : u"", c.english)
            << c.id;
    }
}

TEST(ShippedResources, MainMenuBarUsesFiveToolbarImages) {
    const MenuBarTemplate& bar = russian().menu_bars.at(100);
    EXPECT_EQ(bar.menu_id, 100);
    std::vector<std::uint16_t> imaged;
    for (const MenuBarButton& button : bar.buttons) {
        if (button.image >= 0) {
            imaged.push_back(button.command);
            // Images must be numbered in button order without gaps: the first button that has one
            // uses 0, the fifth uses 4. Buttons with a negative image are skipped and do not use
            // up a number.
            EXPECT_EQ(button.image, static_cast<std::int16_t>(imaged.size() - 1));
        }
    }
    EXPECT_EQ(imaged, (std::vector<std::uint16_t>{402, 40001, 40002, 40052, 40011}));

    // A PNG of five 16 x 16 images side by side.
    const std::vector<std::uint8_t>& png = russian().bitmaps.at(100);
    // The first 24 bytes of a PNG hold the 8-byte signature, the length and type of the header
    // chunk, then the width at 16 and the height at 20. The size is checked first so that the
    // reads below stay in range.
    ASSERT_GE(png.size(), 24u);
    // Byte 0 of the signature is 0x89, which is not a letter, so the name is taken from bytes 1 to
    // 3.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // PNG stores its numbers with the high byte first. Widening each byte before the shift keeps a
    // value of 0x80 or more from overflowing a signed int.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
               (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    };
    // Five images of 16 pixels make 80.
    EXPECT_EQ(be32(16), 80u);
    EXPECT_EQ(be32(20), 16u);
}

}  // namespace
}  // namespace tarvo::platform::resources
