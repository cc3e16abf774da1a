/*
 * Checks that counted values become prefix codes that stay distinct, keep to a length limit and
 * serialize to an exact byte layout. The tests of larger codes share one helper that compares
 * entries pairwise; the one-value and empty codes are checked by their bytes. BitWriter is tested
 * by itself.
 */
#include "map/writer/prefix_code.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvo::map::writer {
namespace {

// Kraft sum in units of 2^-32, and whether no code is the prefix of another.
void expect_valid_prefix_code(const PrefixCode& code, int limit) {
    std::uint64_t kraft = 0;
    for (const CodeEntry& e : code.entries()) {
        EXPECT_LE(e.length, limit) << e.value;
        // A code of n bits takes 2^(32 - n) units, so lengths 1, 2 and 2 fill the space exactly.
        // Lengths must lie in 0..32 for the shift.
        kraft += std::uint64_t{1} << (32 - e.length);
        for (const CodeEntry& f : code.entries()) {
            // A shorter f is tested when the roles swap. Equal lengths stay in, which catches
            // duplicate codes.
            if (&e == &f || f.length < e.length) {
                continue;
            }
            // Codes begin at their lowest bit. Length 32 needs its own case: shifting a 32-bit
            // value by 32 is undefined.
            const std::uint32_t mask = e.length == 32 ? ~0u : (1u << e.length) - 1;
            EXPECT_NE(f.bits & mask, e.bits) << e.value << " is a prefix of " << f.value;
        }
    }
    EXPECT_LE(kraft, std::uint64_t{1} << 32);
}

TEST(PrefixCode, SkewedCountsStayWithinTheLengthLimit) {
    SymbolCounts counts;
    std::uint64_t a = 1, b = 1;
    for (int v = 0; v < 40; ++v) {  // Fibonacci counts make the deepest plain Huffman tree
        counts.add(static_cast<std::uint16_t>(v), a);
        const std::uint64_t next = a + b;
        a = b;
        b = next;
    }
    // The plain tree would be 39 deep, past each limit, while 40 values need only 6 bits.
    for (int limit : {8, 12, 16}) {
        const PrefixCode code = PrefixCode::build(counts, limit);
        ASSERT_EQ(code.entries().size(), 40u);
        expect_valid_prefix_code(code, limit);
    }
}

TEST(PrefixCode, FrequentValuesGetShorterCodes) {
    SymbolCounts counts;
    counts.add(7, 1000);
    counts.add(8, 10);
    counts.add(9, 5);
    counts.add(300, 1);
    const PrefixCode code = PrefixCode::build(counts);
    expect_valid_prefix_code(code, 16);
    // Merging 1 + 5, then 10, then 1000 gives 7 one bit, 8 two, and 9 and 300 three.
    EXPECT_EQ(code.cost(7), 1);
    EXPECT_GT(code.cost(300), code.cost(8));
    EXPECT_FALSE(code.contains(10));
}

TEST(PrefixCode, OneValueNeedsNoBitsAndNoValueIsAnEmptyCode) {
    SymbolCounts one;
    one.add(0x1234, 5);
    const PrefixCode code = PrefixCode::build(one);
    EXPECT_EQ(code.serialize(), (std::vector<std::uint8_t>{1, 0, 0x34, 0x12, 0}));
    EXPECT_EQ(PrefixCode::build(SymbolCounts{}).serialize(), (std::vector<std::uint8_t>{0, 0}));
}

TEST(PrefixCode, LongCodesAreSerializedInWholeBytesLowBitsFirst) {
    SymbolCounts counts;
    for (int v = 0; v < 1000; ++v) {
        counts.add(static_cast<std::uint16_t>(v), 1);
    }
    const PrefixCode code = PrefixCode::build(counts);
    expect_valid_prefix_code(code, 16);
    const std::vector<std::uint8_t> bytes = code.serialize();
    std::size_t at = 2;
    for (const CodeEntry& e : code.entries()) {
        ASSERT_EQ(bytes[at] | bytes[at + 1] << 8, e.value);
        ASSERT_EQ(bytes[at + 2], e.length);
        ASSERT_EQ(bytes[at + 3] | bytes[at + 4] << 8, e.bits);  // 9 or 10 bits: two bytes
        at += 5;
    }
    EXPECT_EQ(at, bytes.size());
}

TEST(BitWriter, ThirteenBitsAfterFiveTakeTheRestOfTheByteThenMore) {
    BitWriter out;
    out.write_bits(0x1F, 5);
    out.write_bits(0x1ABC, 13);
    // 0x1ABC = 1 1010 1011 1100: its low 3 bits fill byte 0, the next 8 make byte 1.
    EXPECT_EQ(out.bytes(), (std::vector<std::uint8_t>{0x9F, 0x57, 0x03}));
    EXPECT_EQ(out.bit_size(), 18u);
    out.align();
    // Without align() this bit would join the last byte and make it 0x07.
    out.write_bit(true);
    EXPECT_EQ(out.bytes().back(), 0x01);
}

}  // namespace
}  // namespace tarvo::map::writer
