/*
 * Checks how dialog units become pixels and how a dialog's items are placed when it is stretched
 * to a wider screen. A hand-made template holds one item for each margin case, and
 * plan_dialog_width turns it into placements that refer back to the items by index. The same
 * symmetry is then asked of the built-in templates, and the rounding of map_dialog_rect, on which
 * the expected pixels rest, is checked directly.
 */
#include "ui/dialog_fit.h"

#include <gtest/gtest.h>

#include "platform/resources/language.h"

namespace tarvo::ui {
namespace {

namespace res = platform::resources;

res::DialogItem item(std::u16string window_class, std::uint16_t id, std::uint32_t style,
                     res::DialogRect rect) {
    res::DialogItem made;
    made.window_class = std::move(window_class);
    made.id = id;
    made.style = style;
    made.rect = rect;
    return made;
}

// A 137-unit template as the resource scripts lay them out.
res::DialogTemplate narrow_template() {
    res::DialogTemplate dialog;
    // Margins are measured against this width of 137: the right one is 137 - x - width, so the
    // last item has 8 and 137 - 127 = 10. The tests name items by their position in this list, so
    // a new one belongs at the end.
    dialog.rect = {0, 0, 137, 160};
    dialog.items = {
        item(u"STATIC", 1202, k_static_icon, {58, 6, 21, 20}),  // centred icon
        item(u"EDIT", 1001, 0, {4, 30, 129, 12}),               // margins 4 and 4
        item(u"BUTTON", 1188, 0, {4, 50, 62, 14}),              // left half
        item(u"BUTTON", 1187, 0, {71, 50, 62, 14}),             // right half
        item(u"static", res::k_no_item_id, k_static_black_frame, {4, 68, 129, 62}),
        item(u"STATIC", 1003, 1, {8, 72, 122, 10}),  // off by one: still fits
        item(u"STATIC", 1004, 1, {8, 84, 119, 10}),  // off by two: stays
    };
    return dialog;
}

TEST(FitDialogWidth, WidensOnlyItemsWithEqualMargins) {
    const DialogBaseUnits base{6, 13};
    const std::vector<ItemPlacement> plan = plan_dialog_width(narrow_template(), 480, base);
    // Seven items give four placements, in template order: 0, 1, 4 and 5. Items left out of the
    // plan keep their place and size.
    ASSERT_EQ(plan.size(), 4u);

    // x = 4 maps to 6 pixels; the right margin becomes 2 × 4 × 6 / 4 = 12.
    EXPECT_EQ(plan[1].index, 1u);
    const PixelRect mapped = map_dialog_rect({4, 30, 129, 12}, base);
    EXPECT_EQ(plan[1].rect, (PixelRect{6, mapped.top, 480 - 12, mapped.height}));
    EXPECT_EQ(plan[1].rect.left, 480 - plan[1].rect.right());

    EXPECT_EQ(plan[2].index, 4u);
    EXPECT_TRUE(plan[2].to_bottom);
    EXPECT_EQ(plan[2].rect.width, 480 - 12);

    EXPECT_EQ(plan[3].index, 5u);
    EXPECT_FALSE(plan[3].to_bottom);
    // 8 units map to 8 × 6 / 4 = 12 pixels, and the same margin is used on the right although it
    // was 7 units.
    EXPECT_EQ(plan[3].rect.left, 12);
    EXPECT_EQ(plan[3].rect.width, 480 - 24);
    for (const ItemPlacement& placement : plan) {
        EXPECT_NE(placement.index, 2u) << "the button of 62 units keeps its size";
        EXPECT_NE(placement.index, 3u);
        EXPECT_NE(placement.index, 6u) << "margins 8 and 9 differ by more than one unit";
    }
}

TEST(FitDialogWidth, CentredIconStaysCentredAtAnyWidth) {
    struct Case {
        int width;
        DialogBaseUnits base;
    };
    const Case cases[] = {{240, {6, 13}}, {320, {6, 13}}, {480, {12, 26}}, {640, {12, 26}}};
    for (const Case& c : cases) {
        const std::vector<ItemPlacement> plan =
            plan_dialog_width(narrow_template(), c.width, c.base);
        ASSERT_FALSE(plan.empty());
        const ItemPlacement& icon = plan.front();
        EXPECT_EQ(icon.index, 0u);
        EXPECT_EQ(icon.rect.width, map_dialog_rect({58, 6, 21, 20}, c.base).width);
        // The icon keeps its size, so an odd remainder can't be split evenly: at 240 pixels it is
        // 31 wide, which leaves 209, or 104 and 105.
        EXPECT_LE(std::abs(icon.rect.left - (c.width - icon.rect.right())), 1) << c.width;
    }
}

TEST(FitDialogWidth, EveryResourceTemplateKeepsEqualMarginsOnAWideScreen) {
    const res::ResourceSet& builtin = platform::builtin_resources();
    // With no templates the loop below would pass without checking anything.
    ASSERT_FALSE(builtin.dialogs.empty());
    const DialogBaseUnits base{6, 13};
    for (const auto& [id, dialog] : builtin.dialogs) {
        for (const ItemPlacement& placement : plan_dialog_width(dialog, 320, base)) {
            const res::DialogItem& fitted = dialog.items[placement.index];
            // Icons are only centred to within a pixel, so exact equality can't be asked of them.
            // The class is tested too because the same style bits mean other things on other
            // window classes.
            if ((fitted.style & k_static_kind_mask) == k_static_icon && is_static_class(fitted)) {
                continue;
            }
            EXPECT_EQ(placement.rect.left, 320 - placement.rect.right())
                << "dialog " << id << " item " << placement.index;
        }
    }
}

TEST(DialogUnits, EdgesMapOneByOne) {
    const DialogBaseUnits base{7, 13};
    // 71 × 7 / 4 = 124.25 and (71 + 62) × 7 / 4 = 232.75: width 108, not 62 × 7 / 4 = 108.5.
    EXPECT_EQ(map_dialog_rect({71, 138, 62, 14}, base), (PixelRect{124, 224, 108, 23}));
    // Two halves with a 5-unit gap meet the same pixel columns either way round.
    const PixelRect left = map_dialog_rect({4, 0, 62, 14}, base);
    // Both rectangles have an edge at unit 66: 66 × 7 / 4 = 115.5, cut to 115 for each, so they
    // touch without overlap.
    const PixelRect right = map_dialog_rect({66, 0, 67, 14}, base);
    EXPECT_EQ(left.right(), right.left);
}

}  // namespace
}  // namespace tarvo::ui
