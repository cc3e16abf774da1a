/*
 * Reads label symbols from a map's bit stream and turns them into display text in two separate
 * steps. decode_label follows a 2-bit tag to inline symbols or to a shared label elsewhere in the
 * file, and decode_label_at reads a label again from its offset. Both rely on decode_symbols,
 * which uses the map's code tables. convert_label then works on the stored symbols alone: it
 * converts heights and depths when the units differ, and otherwise copies characters while acting
 * on the control symbols below 0x20.
 */
#include "map/label.h"

#include <cmath>
#include <optional>

#include "map/trv_map.h"

namespace tarvo::map {

namespace {

using trv::Code;

struct Alphabet {
    Code characters;
    Code lengths;
};

constexpr Alphabet k_alphabet_a = {Code::label_a_characters, Code::label_a_lengths};
constexpr Alphabet k_alphabet_b = {Code::label_b_characters, Code::label_b_lengths};

std::size_t decode_symbols(const TrvMap& map, BitReader& reader, const Alphabet& alphabet,
                           std::span<std::uint16_t> symbols) {
    const CodeTable& lengths = map.code(alphabet.lengths);
    const CodeTable& characters = map.code(alphabet.characters);
    const std::size_t count = lengths.decode(reader);
    // One place is kept for the terminator, so a span of 8 stores at most 7 symbols.
    const std::size_t room = symbols.empty() ? 0 : symbols.size() - 1;
    std::size_t stored = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t before = reader.bits_left();
        // Symbols that no longer fit are decoded all the same, because the reader must end just
        // after the label for the object data that follows.
        const std::uint16_t symbol = characters.decode(reader);
        if (stored < room) {
            symbols[stored++] = symbol;
        }
        if (reader.bits_left() == before) {
            // A symbol of no bits: every further one is the same, read from
            // the same place. Filling them in at once keeps a label of 65535
            // such symbols from costing 65535 lookups.
            while (stored < room && stored < count) {
                symbols[stored++] = symbol;
            }
            break;
        }
    }
    if (!symbols.empty()) {
        symbols[stored] = 0;
    }
    return stored;
}

// --- text conversion --------------------------------------------------------

constexpr float k_feet_per_metre = 3.2808399f;
// Text shorter than this leaves room for a converted number of ordinary size within the 255
// characters.
constexpr std::size_t k_suffix_number_limit = 245;

bool in_range(std::uint16_t type, std::uint16_t first, std::uint16_t last) {
    return type >= first && type <= last;
}

enum class NumberLabel { none, height, depth };

// Picks out the types whose whole label is a number, which convert_label rewrites in the user's
// unit.
NumberLabel number_label_kind(ObjectKind kind, std::uint16_t type) {
    if (kind == ObjectKind::polyline) {
        if (in_range(type, 0x20, 0x22)) {
            return NumberLabel::height;
        }
        if (in_range(type, 0x23, 0x25)) {
            return NumberLabel::depth;
        }
    } else if (kind == ObjectKind::point) {
        if (in_range(type, 0x6300, 0x63FF)) {
            return NumberLabel::height;
        }
        if (in_range(type, 0x6200, 0x62FF)) {
            return NumberLabel::depth;
        }
    }
    return NumberLabel::none;
}

bool is_digit(std::uint16_t c) {
    return c >= u'0' && c <= u'9';
}

// Leading spaces, an optional sign, digits, an optional point and fraction.
std::optional<double> parse_number(std::span<const std::uint16_t> symbols) {
    std::size_t i = 0;
    while (i < symbols.size() && symbols[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < symbols.size() && (symbols[i] == u'-' || symbols[i] == u'+')) {
        negative = symbols[i] == u'-';
        ++i;
    }
    double value = 0;
    // Digits on either side of the point count, so ".5" gives 0.5 while "-" or "." alone gives
    // nothing. Whatever follows the number is ignored: "-12.5 m" gives -12.5.
    bool any_digit = false;
    while (i < symbols.size() && is_digit(symbols[i])) {
        value = value * 10 + (symbols[i] - u'0');
        any_digit = true;
        ++i;
    }
    if (i < symbols.size() && symbols[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < symbols.size() && is_digit(symbols[i])) {
            value += (symbols[i] - u'0') * scale;
            scale /= 10;
            any_digit = true;
            ++i;
        }
    }
    if (!any_digit) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Call this only when the two units differ, as it always converts: 100 metres become about 328
// feet, and 328 feet about 100 metres.
float to_user_unit(double value, bool heights_in_feet) {
    const auto v = static_cast<float>(value);
    return heights_in_feet ? v / k_feet_per_metre : v * k_feet_per_metre;
}

void append_digits(std::u16string& text, long long value) {
    const std::u16string_view digits = u"0123456789";
    char16_t buffer[24];
    std::size_t n = 0;
    // The digits come out last first and are then copied in reverse. The body runs at least once,
    // so 0 is written as "0".
    do {
        buffer[n++] = digits[static_cast<std::size_t>(value % 10)];
        value /= 10;
    } while (value > 0 && n < sizeof buffer / sizeof buffer[0]);
    while (n > 0) {
        text.push_back(buffer[--n]);
    }
}

// Only magnitudes reach here; absurd ones (a label of a thousand digits) are
// kept finite instead of overflowing.
long long floor_magnitude(double value) {
    const double floored = std::floor(value);
    // Written as a negation so that NaN, which fails every comparison, also ends as 0.
    if (!(floored >= 0)) {
        return 0;
    }
    return floored > 1e15 ? static_cast<long long>(1e15) : static_cast<long long>(floored);
}

// Heights are written as the decimal digits of the rounded magnitude after a
// "-" for negative values; depths with one decimal, as the height formatter
// of the units module writes them.
void append_height(std::u16string& text, float value, bool one_decimal) {
    if (value < 0) {
        text.push_back(u'-');
        value = -value;
    }
    if (!one_decimal) {
        append_digits(text, floor_magnitude(value + 0.5));
        return;
    }
    // The whole part is rounded at the tenths first so that the decimal cannot become 10: 1.96
    // gives whole 2 and tenth 0, written "2.0", and 1.94 gives "1.9".
    const long long whole = floor_magnitude(value + 0.05);
    const long long tenth = floor_magnitude((value - static_cast<double>(whole)) * 10 + 0.5);
    append_digits(text, whole);
    text.push_back(u'.');
    append_digits(text, tenth);
}

void cut(std::u16string& text) {
    if (text.size() > k_label_text_capacity) {
        text.resize(k_label_text_capacity);
    }
}

}  // namespace

DecodedLabel decode_label(const TrvMap& map, BitReader& reader, std::span<std::uint16_t> symbols) {
    DecodedLabel label;
    // Taken before the tag is read, because decode_label_at starts with the tag again.
    const auto object_offset = static_cast<std::uint32_t>(reader.byte_offset());
    const std::uint32_t tag = reader.read(2);
    if (!symbols.empty()) {
        symbols[0] = 0;
    }
    // Tag 0 is an object without a label, 1 and 3 are inline labels in alphabet A and B, and the
    // remaining 2 is a reference.
    if (tag == 0) {
        return label;
    }
    if (tag == 1 || tag == 3) {
        label.offset = object_offset;
        label.count = decode_symbols(map, reader, tag == 1 ? k_alphabet_a : k_alphabet_b, symbols);
        return label;
    }
    const std::uint32_t width = map.label_reference_bits();
    if (width > 32) {
        throw platform::DamagedData();
    }
    // Added in 64 bits so that the sum cannot wrap to a small offset and pass the size test:
    // 0xFFFFFFF0 plus 0x20 would be 0x10 in 32 bits.
    const std::uint64_t target = std::uint64_t{map.label_base()} + reader.read(width);
    // The reference has been read by now, so the reader already stands behind the label.
    if (symbols.empty()) {
        return label;
    }
    if (target >= map.size()) {
        label.ok = false;
        return label;
    }
    label.offset = static_cast<std::uint32_t>(target);
    // A second reader follows the reference, which leaves the caller's reader in place within the
    // object.
    BitReader shared(map.bytes(), target);
    const std::uint32_t shared_tag = shared.read(2);
    label.count =
        decode_symbols(map, shared, shared_tag == 1 ? k_alphabet_a : k_alphabet_b, symbols);
    return label;
}

std::size_t decode_label_at(const TrvMap& map, std::uint32_t offset,
                            std::span<std::uint16_t> symbols) {
    BitReader reader(map.bytes(), offset);
    const std::uint32_t tag = reader.read(2);
    return decode_symbols(map, reader, tag == 1 ? k_alphabet_a : k_alphabet_b, symbols);
}

LabelText convert_label(ObjectKind kind, std::uint16_t type, bool heights_in_feet,
                        const LabelOptions& options, std::span<const std::uint16_t> symbols,
                        std::u16string& text) {
    text.clear();
    LabelText result;
    const bool user_wants_feet = options.elevation_unit == ElevationUnit::feet;
    const bool units_differ = heights_in_feet != user_wants_feet;
    const bool overview = !options.detailed_view;

    const NumberLabel number_kind = number_label_kind(kind, type);
    // When the units agree, these labels go through the loop below and keep their digits as
    // written in the map.
    if (units_differ && number_kind != NumberLabel::none) {
        // Without a number the text stays empty; the symbols are not copied instead.
        if (const auto number = parse_number(symbols)) {
            append_height(text, to_user_unit(*number, heights_in_feet),
                          number_kind == NumberLabel::depth);
        }
        cut(text);
        result.length = text.size();
        return result;
    }

    const bool labelled_spot = kind == ObjectKind::point && in_range(type, 0x6400, 0x66FF);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const std::uint16_t symbol = symbols[i];
        if (symbol >= 0x20) {
            if (text.size() < k_label_text_capacity) {
                text.push_back(static_cast<char16_t>(symbol));
            }
            continue;
        }
        // Shield codes add no character, and the last one in the label wins.
        if (symbol >= 1 && symbol <= 6) {
            result.shield = symbol;
            continue;
        }
        // The separators split a line's label into prefix, name and suffix. For "A", 0x1E, "B",
        // 0x1F, "C" the overview shows "B" and the detailed view "A B C".
        const bool polyline = kind == ObjectKind::polyline;
        if (symbol == k_symbol_drop_if_overview) {
            if (polyline && overview) {
                text.clear();
            }
        } else if (symbol == k_symbol_end_if_overview) {
            if (polyline && overview) {
                break;
            }
        } else if (symbol == k_symbol_prefix_separator) {
            if (polyline) {
                if (overview) {
                    text.clear();
                } else if (text.size() < k_label_text_capacity) {
                    text.push_back(u' ');
                }
            }
        } else if (symbol == k_symbol_suffix_separator) {
            if (polyline) {
                if (overview) {
                    break;
                }
                if (text.size() < k_label_text_capacity) {
                    text.push_back(u' ');
                }
            } else if (labelled_spot) {
                if (text.size() < k_label_text_capacity) {
                    text.push_back(u' ');
                }
                // The rest of the label is the spot's height. "Peak", 0x1F, "100" on a map in
                // metres becomes "Peak 328" for a user of feet; with equal units the loop goes on
                // and copies the digits.
                if (units_differ) {
                    const auto number = parse_number(symbols.subspan(i + 1));
                    if (number && text.size() < k_suffix_number_limit) {
                        append_height(text, to_user_unit(*number, heights_in_feet), false);
                    }
                    break;
                }
            } else if (kind == ObjectKind::point) {
                // Other points show only what stands before the suffix separator.
                break;
            }
        }
    }
    // The loop checks the capacity itself, but a converted height is appended without a check and
    // may go past it.
    cut(text);
    result.length = text.size();
    return result;
}

}  // namespace tarvo::map
