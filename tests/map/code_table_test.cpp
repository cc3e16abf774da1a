/*
 * Exercises the loading of variable-length code lists and the decoding of bit streams with them. A
 * list is serialized to bytes, loaded into a CodeTable from a given offset, and the table then
 * takes codes from a BitReader, lowest bit of each byte first. A successful load returns the
 * offset just after the list, which is where a following list begins; a refused load returns an
 * empty result.
 */
#include "map/code_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "map/trv_fixture.h"

namespace tarvo::map {
namespace {

using platform::ByteView;
using testing::CodeList;

std::vector<std::uint8_t> serialized(const CodeList& list) {
    std::vector<std::uint8_t> out;
    testing::append_code_list(out, list);
    return out;
}

// The list takes 2 bytes for the count, 4 for the first entry and 5 for the second, so loading
// ends at offset 11 and leaves the trailing 0xEE alone. In the stream, the eight bits of 0x01 and
// the lowest bit of the next byte form the 9-bit code 1 0000 0001, so the reader stops at byte 1,
// bit 1.
TEST(CodeTable, ReadsTheSerializedListByteForByte) {
    // count 2; value 0x0102, 3 bits 101; value 7, 9 bits 1 0000 0001.
    const std::vector<std::uint8_t> bytes = {0x02, 0x00, 0x02, 0x01, 0x03, 0b101,
                                             0x07, 0x00, 0x09, 0x01, 0x01, 0xEE};
    CodeTable table;
    const auto after = table.load(ByteView(bytes.data(), bytes.size()), 0);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, 11u);
    EXPECT_EQ(table.largest_value(), 0x0102);
    const std::vector<std::uint8_t> stream = {0x01, 0b1010'0011, 0xFF};
    BitReader r(ByteView(stream.data(), stream.size()), 0);
    EXPECT_EQ(table.decode(r), 7);
    EXPECT_EQ(r.bit_position(), 1u);
    EXPECT_EQ(r.byte_offset(), 1u);
}

// With a single code of length zero the value is known without reading, so repeated decoding must
// return it and leave the reader where it was.
TEST(CodeTable, ACodeOfLengthZeroConsumesNothing) {
    const auto bytes = serialized({{42, 0, 0}});
    CodeTable table;
    ASSERT_TRUE(table.load(ByteView(bytes.data(), bytes.size()), 0));
    const std::vector<std::uint8_t> stream = {0x5A};
    BitReader r(ByteView(stream.data(), stream.size()), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.decode(r), 42);
    }
    EXPECT_EQ(r.byte_offset(), 0u);
    EXPECT_EQ(r.bit_position(), 0u);
    EXPECT_EQ(table.largest_value(), 42);
}

TEST(CodeTable, LongCodesGoThroughSubTables) {
    // A prefix code with 1-bit, 9-bit, 12-bit and 16-bit members: the first
    // byte selects a sub-table, which consumes the rest.
    const CodeList list = {
        {1, 1, 0b0},
        {900, 9, 0b1'1111'1111},
        {1200, 12, 0b0000'1111'1111},
        {1201, 12, 0b0001'1111'1111},
        {65535, 16, 0b1111'1111'1111'1111},
        {7, 8, 0b0000'0011},
    };
    const auto bytes = serialized(list);
    CodeTable table;
    ASSERT_TRUE(table.load(ByteView(bytes.data(), bytes.size()), 0));
    EXPECT_EQ(table.largest_value(), 65535);

    testing::BitWriter w;
    const std::uint16_t sequence[] = {900, 1, 1200, 65535, 1201, 7, 1};
    for (const std::uint16_t v : sequence) {
        for (const auto& e : list) {
            if (e.value == v) {
                w.write(e.bits, e.length);
            }
        }
    }
    const std::size_t total_bits = w.bit_count();
    const auto& stream = w.bytes();
    BitReader r(ByteView(stream.data(), stream.size()), 0);
    for (const std::uint16_t v : sequence) {
        EXPECT_EQ(table.decode(r), v);
    }
    // The codes take 9 + 1 + 12 + 16 + 12 + 8 + 1 = 59 bits, so the reader must stop at byte 7,
    // bit 3. A decoder that consumed whole bytes for long codes would fail here.
    EXPECT_EQ(r.byte_offset() * 8 + r.bit_position(), total_bits);
}

// Of 1111'1101 just the low two bits, 01, belong to the code. The stream 0001 then gives 01 for
// value 3, followed by 00 for value 4.
TEST(CodeTable, HighBitsOfTheLastCodeByteAreIgnored) {
    const auto bytes = serialized({{3, 2, 0b1111'1101}, {4, 2, 0b00}});
    CodeTable table;
    ASSERT_TRUE(table.load(ByteView(bytes.data(), bytes.size()), 0));
    const std::vector<std::uint8_t> stream = {0b0001};
    BitReader r(ByteView(stream.data(), stream.size()), 0);
    EXPECT_EQ(table.decode(r), 3);
    EXPECT_EQ(table.decode(r), 4);
}

TEST(CodeTable, ListsBackToBackStartWhereThePreviousEnded) {
    std::vector<std::uint8_t> bytes;
    testing::append_code_list(bytes, {{5, 1, 0}, {6, 1, 1}});
    const std::size_t second = bytes.size();
    testing::append_code_list(bytes, {{9, 0, 0}});
    CodeTable a, b;
    const ByteView view(bytes.data(), bytes.size());
    const auto after_a = a.load(view, 0);
    ASSERT_TRUE(after_a);
    EXPECT_EQ(*after_a, second);
    EXPECT_EQ(b.load(view, *after_a), bytes.size());
}

TEST(CodeTable, ACodeAtTheEndOfTheFileIsDecodedWithZerosBeyond) {
    const auto bytes = serialized({{1, 1, 0}, {2, 2, 0b01}, {3, 2, 0b11}});
    CodeTable table;
    ASSERT_TRUE(table.load(ByteView(bytes.data(), bytes.size()), 0));
    const std::vector<std::uint8_t> stream = {0b1100'0000};
    BitReader r(ByteView(stream.data(), stream.size()), 0);
    // Skipping six bits leaves just the two top bits, 11, which are the code of value 3. The
    // lookup may see zeros past the end, but once no real bit is left it must throw, although a
    // zero bit would match value 1.
    r.skip(6);
    EXPECT_EQ(table.decode(r), 3);
    EXPECT_THROW(table.decode(r), platform::DamagedData);  // nothing left for a bit
}

// Cutting at each length from 0 up to one byte short covers a break inside the count, a value, a
// length and a code. A refused list must leave the largest value of a fresh table at 0.
TEST(CodeTable, ListsCutShortAreRefused) {
    const auto whole = serialized({{5, 12, 0x0ABC}, {6, 3, 1}});
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        CodeTable table;
        EXPECT_FALSE(table.load(ByteView(whole.data(), cut), 0)) << cut;
        EXPECT_EQ(table.largest_value(), 0);
    }
}

TEST(CodeTable, HostileListsCannotExhaustMemory) {
    // Each 255-bit entry would add 31 sub-tables along a path of its own.
    CodeList list;
    for (std::uint16_t i = 0; i < 2000; ++i) {
        list.push_back({i, 255, i});
    }
    // The bytes are laid out by hand: 255 bits take 32 code bytes, of which the first two hold the
    // entry's number and make the codes differ. The list is complete, so its refusal can't come
    // from missing bytes.
    std::vector<std::uint8_t> bytes;
    bytes.push_back(static_cast<std::uint8_t>(list.size()));
    bytes.push_back(static_cast<std::uint8_t>(list.size() >> 8));
    for (const auto& e : list) {
        bytes.push_back(static_cast<std::uint8_t>(e.value));
        bytes.push_back(static_cast<std::uint8_t>(e.value >> 8));
        bytes.push_back(e.length);
        for (int b = 0; b < 32; ++b) {
            bytes.push_back(b < 2 ? static_cast<std::uint8_t>(e.value >> (8 * b)) : 0);
        }
    }
    CodeTable table;
    EXPECT_FALSE(table.load(ByteView(bytes.data(), bytes.size()), 0));
}

}  // namespace
}  // namespace tarvo::map
