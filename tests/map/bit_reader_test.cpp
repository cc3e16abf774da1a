/*
 * Checks a reader that hands out bits from a byte buffer, lowest bit of each byte first, and
 * refuses to pass the end. The first cases use small buffers whose results can be worked out by
 * hand; the last drives readers through random calls beside a plain bit count. Position is
 * compared after each random step, so a refused call must leave the reader where it was.
 */
#include "map/bit_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tarvo::map {
namespace {

using platform::ByteView;
using platform::DamagedData;

TEST(BitReader, TakesTheLowBitsFirst) {
    const std::vector<std::uint8_t> bytes = {0b10110010, 0xFF};
    BitReader r(ByteView(bytes.data(), bytes.size()), 0);
    EXPECT_FALSE(r.read_bit());
    EXPECT_TRUE(r.read_bit());
    // Bits 2 to 4 come out as 0, 0, 1, and the first one read becomes the lowest bit of the
    // result: 100, not 001.
    EXPECT_EQ(r.read(3), 0b100u);
    EXPECT_EQ(r.bit_position(), 5u);
    EXPECT_EQ(r.read(3), 0b101u);
    EXPECT_EQ(r.byte_offset(), 1u);
    EXPECT_EQ(r.bit_position(), 0u);
}

TEST(BitReader, ThirteenBitsAtPositionFive) {
    // 3 bits from the current byte, one whole byte, then 2 single bits.
    const std::vector<std::uint8_t> bytes = {0b101'00000, 0xC3, 0b000000'10};
    BitReader r(ByteView(bytes.data(), bytes.size()), 0);
    r.skip(5);
    const std::uint32_t v = r.read(13);
    // Later bits land higher: 101 fills bits 0 to 2, 0xC3 bits 3 to 10, and 10 bits 11 and 12. 5 +
    // 13 = 18 bits are used up, which is byte 2, bit 2.
    EXPECT_EQ(v, 0b10'11000011'101u);
    EXPECT_EQ(r.byte_offset(), 2u);
    EXPECT_EQ(r.bit_position(), 2u);
}

TEST(BitReader, ReadsThirtyTwoBitsAtAnyPosition) {
    const std::vector<std::uint8_t> bytes = {0xA5, 0x12, 0x34, 0x56, 0x78, 0x9A};
    for (unsigned start = 0; start < 8; ++start) {
        BitReader r(ByteView(bytes.data(), bytes.size()), 0);
        r.skip(start);
        std::uint64_t all = 0;
        // Byte 0 is shifted in last and ends up lowest, so all >> start is the expected value. At
        // start 7 the read touches 39 bits, hence five bytes.
        for (int i = 5; i >= 0; --i) {
            all = all << 8 | bytes[i];
        }
        EXPECT_EQ(r.read(32), static_cast<std::uint32_t>(all >> start)) << start;
    }
}

TEST(BitReader, AlignMovesToTheNextByteOnlyInsideOne) {
    const std::vector<std::uint8_t> bytes = {0, 0, 0};
    BitReader r(ByteView(bytes.data(), bytes.size()), 0);
    r.align();
    EXPECT_EQ(r.byte_offset(), 0u);
    r.read_bit();
    r.align();
    EXPECT_EQ(r.byte_offset(), 1u);
    EXPECT_EQ(r.bit_position(), 0u);
}

TEST(BitReader, NeverReadsPastTheEnd) {
    const std::vector<std::uint8_t> bytes = {0xFF, 0x01};
    const ByteView view(bytes.data(), bytes.size());
    BitReader r(view, 0);
    r.skip(10);
    EXPECT_THROW(r.read(7), DamagedData);
    // The refused read of 7 consumed nothing, so the 6 bits left can still be read: bits 2 to 7 of
    // 0x01, all zero.
    EXPECT_EQ(r.read(6), 0u);
    EXPECT_THROW(r.read_bit(), DamagedData);
    EXPECT_THROW(r.skip(1), DamagedData);
    EXPECT_EQ(r.peek8(), 0u);  // look-ahead sees zeros beyond the end
    EXPECT_THROW(BitReader(view, 3), DamagedData);
    BitReader last(view, 1);
    EXPECT_EQ(last.peek8(), 1u);
    EXPECT_THROW(last.read(33), DamagedData);
}

// Long runs of mixed reads against a bit-by-bit model: the buffered reader
// must agree on every value, position and refusal, near the end included.
TEST(BitReader, MixedReadsAgreeWithABitByBitModel) {
    std::mt19937 random(11);
    for (int run = 0; run < 200; ++run) {
        std::vector<std::uint8_t> bytes(1 + random() % 40);
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        const std::size_t start = random() % (bytes.size() + 1);
        BitReader r(ByteView(bytes.data(), bytes.size()), start);
        std::size_t model = start * 8;  // the model's bit position
        const std::size_t end = bytes.size() * 8;
        const auto bits_at = [&](std::size_t at, unsigned n) {
            std::uint32_t v = 0;
            // Bits past the end stay 0, as peek8 must show them: with 3 bits left, bits 3 to 7 are
            // 0.
            for (unsigned i = 0; i < n && at + i < end; ++i) {
                v |= static_cast<std::uint32_t>((bytes[(at + i) / 8] >> ((at + i) % 8)) & 1u) << i;
            }
            return v;
        };
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "run " << run << " step " << step);
            // 0 to 33, so empty reads and reads one over the 32-bit limit both occur.
            const unsigned n = random() % 34;
            switch (random() % 4) {
                case 0:
                    if (n > 32 || model + n > end) {
                        EXPECT_THROW(r.read(n), DamagedData);
                    } else {
                        EXPECT_EQ(r.read(n), bits_at(model, n));
                        model += n;
                    }
                    break;
                case 1:
                    EXPECT_EQ(r.peek8(), bits_at(model, 8));
                    break;
                case 2: {
                    const std::size_t far = n * (1 + random() % 9);
                    if (model + far > end) {
                        EXPECT_THROW(r.skip(far), DamagedData);
                    } else {
                        r.skip(far);
                        model += far;
                    }
                    break;
                }
                default:
                    r.align();
                    // Rounds up to a whole byte: 13 becomes 16, 16 stays 16. The end is a whole
                    // byte too, so aligning cannot pass it.
                    model = (model + 7) / 8 * 8;
            }
            ASSERT_EQ(r.byte_offset(), model / 8);
            ASSERT_EQ(r.bit_position(), model % 8);
            ASSERT_EQ(r.bits_left(), end - model);
        }
    }
}

}  // namespace
}  // namespace tarvo::map
