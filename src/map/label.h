#pragma once

// Labels of map objects: decoding the label symbols at the start of an
// object (written inline with alphabet A or B, or referenced in the shared
// label area) and turning symbols into the text shown for the current view.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "map/bit_reader.h"
#include "map/map_file.h"

namespace tarvo::map {

class TrvMap;

inline constexpr std::uint32_t k_no_label = 0xFFFFFFFFu;

// Symbol values with a meaning of their own.
inline constexpr std::uint16_t k_symbol_drop_if_overview = 0x1B;
inline constexpr std::uint16_t k_symbol_end_if_overview = 0x1C;
inline constexpr std::uint16_t k_symbol_prefix_separator = 0x1E;
inline constexpr std::uint16_t k_symbol_suffix_separator = 0x1F;

struct DecodedLabel {
    // False when a reference points at or past the end of the file: the
    // caller stops walking this subdivision's objects of this kind.
    bool ok = true;
    std::size_t count = 0;  // symbols stored, without the terminator
    std::uint32_t offset = k_no_label;
};

// Reads the label at the reader's position (the start of an object). Symbols
// are stored while they fit into `symbols` with a 0 terminator; the rest are
// decoded and dropped. An empty `symbols` wants no symbols at all: inline
// labels are still decoded to stay in step, references are only skipped.
// Throws platform::DamagedData when the data runs past the end of the file.
DecodedLabel decode_label(const TrvMap& map, BitReader& reader, std::span<std::uint16_t> symbols);

// Decodes the symbols of a label that starts at bit 0 of `offset`: a 2-bit
// tag (1 alphabet A, anything else alphabet B), a length, the symbols.
// Throws platform::DamagedData like decode_label.
std::size_t decode_label_at(const TrvMap& map, std::uint32_t offset,
                            std::span<std::uint16_t> symbols);

// The text of a label for the current view: contour and spot heights are
// converted when the map's height unit is not the user's, separators and
// shield codes are interpreted. At most 255 characters.
LabelText convert_label(ObjectKind kind, std::uint16_t type, bool heights_in_feet,
                        const LabelOptions& options, std::span<const std::uint16_t> symbols,
                        std::u16string& text);

}  // namespace tarvo::map
