/*
 * Feeds whole, shortened and bit-flipped copies of one real map to the renderer and checks that
 * damage ends in a visible message, not a crash. Each test hands its bytes to render_all, which
 * opens them, draws them at five zoom steps and updates two counters. The tests then judge those
 * counters, while render_all itself checks the text of each faulted render. The last test draws a
 * message directly, without a map.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "map/map_message.h"
#include "map/render/render_fixture.h"
#include "map/trv_layout.h"
#include "platform/resources/strings.h"

namespace tarvo::map::testing {
namespace {

using platform::DrawOp;

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DamagedMapTest : public RenderTest {
  protected:
    DamagedMapTest() : original_(read_file(TARVO_TEST_DATA "/render/moscow-ostankino.trv")) {
        // The fault text up to its argument.
        const std::u16string text = platform::load_string(k_text_map_fault);
        // Only the part before %s is fixed, so it is what the drawn text is compared with. Without
        // a %s, find gives npos and the whole text is kept.
        fault_prefix_ = text.substr(0, text.find(u"%s"));
    }

    // Renders the bytes at several zoom steps about the map's centre; counts
    // the renders that met damage, each of which must have written the text.
    void render_all(std::vector<std::uint8_t> bytes, const std::string& what) {
        MapFilePtr map = open_bytes(std::move(bytes));
        if (!map) {
            return;  // the detector refused it
        }
        const MapRect b = map->get_bounds();
        // The sum is taken in 64 bits because two 32-bit edges can exceed the range: 1,500,000,000
        // + 1,000,000,000 does not fit, but half of it does.
        transform_.set_centre(static_cast<std::int32_t>((std::int64_t{b.west} + b.east) / 2),
                              static_cast<std::int32_t>((std::int64_t{b.south} + b.north) / 2));
        for (int zoom : {0, 3, 6, 9, 12}) {
            transform_.set_zoom(zoom);
            const RenderOutcome outcome = render(map.get());
            ++renders_;
            if (outcome != RenderOutcome::faulted) {
                continue;
            }
            ++faulted_;
            bool shown = false;
            for (const platform::DrawCall& call : calls(DrawOp::draw_text)) {
                // Other labels may be drawn in the same frame, so the fault text is picked out by
                // its prefix, and only matching calls have their colours checked.
                if (call.text.starts_with(fault_prefix_)) {
                    shown = true;
                    EXPECT_EQ(call.text_colour, platform::rgb(255, 0, 0));
                    EXPECT_EQ(call.background_mode, platform::BackgroundMode::opaque);
                }
            }
            EXPECT_TRUE(shown) << what << " at zoom " << zoom;
        }
    }

    std::vector<std::uint8_t> original_;
    std::u16string fault_prefix_;
    // Both counters add up over every render_all call of a test; a refused file changes neither.
    int renders_ = 0;
    int faulted_ = 0;
};

TEST_F(DamagedMapTest, TheWholeMapDrawsWithoutFault) {
    ASSERT_GT(original_.size(), trv::k_header_size);
    render_all(original_, "original");
    // One file at five zoom steps. This also proves that the map was opened, since a refused one
    // would leave both counters at 0 and the next check would pass for nothing.
    EXPECT_EQ(renders_, 5);
    EXPECT_EQ(faulted_, 0);
}

TEST_F(DamagedMapTest, TruncatedCopiesShowTheFaultText) {
    ASSERT_GT(original_.size(), trv::k_header_size);
    // A file cut short whose length field was made to match, so that it
    // passes detection and the damage is met while drawing.
    for (std::size_t cut = trv::k_header_size; cut < original_.size();
         cut += original_.size() / 37) {
        std::vector<std::uint8_t> bytes(original_.begin(),
                                        original_.begin() + static_cast<std::ptrdiff_t>(cut));
        const auto length = static_cast<std::uint32_t>(cut);
        std::memcpy(bytes.data() + trv::k_file_length, &length, sizeof length);
        render_all(std::move(bytes), "cut at " + std::to_string(cut));
    }
    // Not every cut has to fault, as the missing part may not be needed for the view; at least one
    // must.
    EXPECT_GT(faulted_, 0);
}

TEST_F(DamagedMapTest, BitFlippedCopiesNeverCrash) {
    ASSERT_GT(original_.size(), trv::k_header_size);
    // The fixed seed makes a failing copy repeatable with the same standard library, and its
    // number is in the message.
    std::mt19937 random(20131109);
    // Both ends are inclusive, hence the - 1. Bytes before k_code_section stay intact.
    std::uniform_int_distribution<std::size_t> position(trv::k_code_section, original_.size() - 1);
    for (int copy = 0; copy < 60; ++copy) {
        std::vector<std::uint8_t> bytes = original_;
        // One to eight flips in turn: copy 0 gets 1, copy 7 gets 8, copy 8 gets 1 again. Each copy
        // starts from the original, so damage does not build up.
        for (int flip = 0; flip < 1 + copy % 8; ++flip) {
            bytes[position(random)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        }
        render_all(std::move(bytes), "copy " + std::to_string(copy));
    }
    EXPECT_GT(renders_, 0);
}

TEST_F(DamagedMapTest, MessageOnTheMapIsRedWordWrappedInsideTheMargins) {
    draw_map_message(dc_, k_page_width, k_page_height, u"Сбой", 2, 2);
    const auto texts = calls(DrawOp::draw_text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, (platform::Rect{8, 80, k_page_width - 8, k_page_height - 80}));
    EXPECT_TRUE(texts[0].flags & platform::DT_WORDBREAK);
    EXPECT_EQ(texts[0].text_colour, platform::rgb(255, 0, 0));
    EXPECT_EQ(texts[0].viewport_origin, (platform::Point{0, 0}));
}

}  // namespace
}  // namespace tarvo::map::testing
