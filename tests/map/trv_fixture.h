#pragma once

// A test writer of map files in the own format, written from the byte
// layout alone: header, code section, level table, subdivision records,
// object bit streams and the shared label area. Codes are plain fixed-length
// codes over the values a fixture uses (a single value gets a code of no
// bits) unless a test gives its own code list.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvo::map::testing {

class BitWriter {
  public:
    void write(std::uint64_t value, unsigned bits);
    void write_bit(bool bit) { write(bit ? 1 : 0, 1); }
    void align();
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::size_t bit_count() const { return bytes_.size() * 8 - (8 - used_) % 8; }

  private:
    std::vector<std::uint8_t> bytes_;
    unsigned used_ = 8;  // bits used in the last byte
};

// One entry of a code list: the value and its code of `length` bits, the
// first bit of the code in bit 0 of `bits`.
struct CodeEntry {
    std::uint16_t value = 0;
    std::uint8_t length = 0;
    std::uint64_t bits = 0;
};

using CodeList = std::vector<CodeEntry>;

void append_code_list(std::vector<std::uint8_t>& out, const CodeList& list);
void append_u16(std::vector<std::uint8_t>& out, std::uint16_t v);
void append_u32(std::vector<std::uint8_t>& out, std::uint32_t v);
void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v);
void put_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v);

// A label of an object: none, inline in alphabet A or B, or a reference to
// an entry of the shared label area.
struct LabelRecipe {
    enum class Kind { none, inline_a, inline_b, reference };
    Kind kind = Kind::none;
    std::u16string symbols;  // inline symbols
    std::size_t shared = 0;  // index into MapRecipe::shared_labels
};

// An entry of the shared label area: its own 2-bit tag (1 = A, else B).
struct SharedLabel {
    unsigned tag = 1;
    std::u16string symbols;
};

struct ObjectRecipe {
    std::uint16_t type = 0;
    LabelRecipe label;
    std::vector<std::pair<std::int32_t, std::int32_t>> vertices;  // level units, absolute
    bool road = false;
    std::optional<std::uint16_t> road_attributes;
    std::vector<std::optional<std::uint32_t>> nodes;  // per vertex of a road
};

struct SubdivisionRecipe {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t width = 1000;
    std::uint16_t height = 1000;
    std::vector<ObjectRecipe> polygons;
    std::vector<ObjectRecipe> polylines;
    std::vector<ObjectRecipe> points;
    // Byte lengths of the three size fields; the smallest that fits when unset.
    std::optional<unsigned> polygon_field, polyline_field, point_field;
};

struct LevelRecipe {
    std::uint16_t bits = 24;
    std::vector<SubdivisionRecipe> subdivisions;
};

struct RestrictionRecipe {
    std::uint32_t from = 0, via = 0, to = 0;
    std::uint32_t from_road = 0, to_road = 0;
    bool extra = false;
    unsigned extra_count = 0;
};

enum class CodeId {
    label_a_characters,
    label_a_lengths,
    label_b_characters,
    label_b_lengths,
    point_types,
    polyline_types,
    polygon_types,
    x_deltas,
    y_deltas,
    vertex_counts,
};

struct MapRecipe {
    std::uint32_t version = 3;
    std::int32_t west = 0, south = 0, east = 0, north = 0;  // file units
    std::uint16_t most_detailed_bits = 24;
    std::uint16_t least_detailed_bits = 16;
    std::uint16_t year = 2024;
    std::uint8_t month = 5, day = 17;
    std::u16string title = u"Test map";
    std::u16string copyright = u"(c) Tarvo tests";
    std::string source;
    bool heights_in_metres = true;
    std::uint32_t label_reference_bits = 16;
    std::optional<std::int32_t> bias_x, bias_y;
    std::uint32_t node_count = 0;
    std::uint32_t road_offset_bits = 24;
    std::vector<RestrictionRecipe> restrictions;
    std::vector<LevelRecipe> levels;
    std::vector<SharedLabel> shared_labels;
    // Code lists given by a test instead of the generated ones.
    std::map<CodeId, CodeList> codes;
};

// Where the pieces of a built map lie, for tests that damage them.
struct BuiltMap {
    std::vector<std::uint8_t> bytes;
    std::size_t code_section = 0;
    std::size_t level_table = 0;
    std::vector<std::vector<std::size_t>> subdivision_records;  // per level
    std::vector<std::vector<std::size_t>> data_offsets;         // per level
    std::size_t label_area = 0;
    std::vector<std::size_t> shared_label_offsets;
};

BuiltMap build_map(const MapRecipe& recipe);

// A small map with every kind of object, labels of every form and a road
// network: the seed of the fuzzer and the map of the benchmark when
// repeated over a grid of `tiles` x `tiles` subdivisions.
MapRecipe sample_map(int tiles = 1);

}  // namespace tarvo::map::testing
