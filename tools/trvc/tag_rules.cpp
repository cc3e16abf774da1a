/*
 * Holds the tables that turn tags into object types and the lookups over them. There is one rule
 * table per geometry, and an index groups its rows by key, so a caller goes from a tag's key to
 * row positions and from a position to the rule. The order of the rows is part of the data: where
 * several rows fit an object, the earliest one counts, so narrow rows stand above general ones.
 * Rows flagged by population, religion or size are refined by the functions at the end, which work
 * from plain values. The tables are constant, and the indexes are built on first use and not
 * changed afterwards.
 */
#include "trvc/tag_rules.h"

#include <algorithm>
#include <array>

namespace tarvo::trvc {
namespace {

// Level bits used below: 16 and 18 for a country overview, 20 for a region,
// 22 for a town (zoom steps 8 to 10), 24 for a district (steps 5 to 7), 26
// for the street level. A coarse level leaves out the areas too small to see
// there, so buildings from 22 on show wherever they are a few pixels large,
// and keeps one point in a square of the points that first appear on it.
constexpr TagRule k_point_rules[] = {
    {"place", "city", 0x0600, 16, k_by_population},
    {"place", "town", 0x0B00, 18, k_by_population},
    {"place", "village", 0x0E00, 20, k_by_population},
    {"place", "hamlet", 0x1100, 22, k_by_population},
    {"place", "isolated_dwelling", 0x1100, 24},
    {"place", "suburb", 0x1E00, 22},
    {"place", "quarter", 0x2800, 24},
    {"place", "neighbourhood", 0x2800, 24},
    {"place", "locality", 0x2800, 24},
    {"natural", "peak", 0x6616, 20, k_by_elevation},
    {"natural", "volcano", 0x6608, 20, k_by_elevation},
    {"natural", "saddle", 0x660B, 22, k_by_elevation},
    {"natural", "spring", 0x6511, 24},
    {"waterway", "waterfall", 0x6508, 24},
    {"railway", "station", 0xF005, 22, 0, "station", "subway"},
    {"railway", "station", 0xF006, 22},
    {"railway", "halt", 0xF006, 24},
    {"railway", "tram_stop", 0xF003, 24},
    {"highway", "bus_stop", 0xF002, 24},
    {"amenity", "bus_station", 0xF001, 24},
    {"aeroway", "aerodrome", 0x5900, 18},
    {"aeroway", "helipad", 0x5904, 24},
    {"amenity", "place_of_worship", 0x2C0B, 24, k_by_religion},
    {"amenity", "restaurant", 0x2A00, 24},
    {"amenity", "fast_food", 0x2A07, 24},
    {"amenity", "cafe", 0x2A0E, 24},
    {"amenity", "bar", 0x2D02, 24},
    {"amenity", "pub", 0x2D02, 24},
    {"amenity", "nightclub", 0x2D02, 26},
    {"amenity", "fuel", 0x2F01, 22},
    {"amenity", "parking", 0x2F0B, 26},
    {"amenity", "hospital", 0x3002, 22},
    {"amenity", "clinic", 0x3002, 24},
    {"amenity", "doctors", 0x3002, 26},
    {"amenity", "pharmacy", 0x2E05, 24},
    {"amenity", "school", 0x2C05, 24},
    {"amenity", "college", 0x2C05, 24},
    {"amenity", "university", 0x2C05, 22},
    {"amenity", "kindergarten", 0x2C05, 26},
    {"amenity", "library", 0x2C03, 24},
    {"amenity", "bank", 0x2F06, 24},
    {"amenity", "atm", 0x2F06, 26},
    {"amenity", "post_office", 0x2F05, 24},
    {"amenity", "police", 0x3001, 24},
    {"amenity", "townhall", 0x3003, 22},
    {"amenity", "courthouse", 0x3004, 24},
    {"amenity", "community_centre", 0x3005, 26},
    {"amenity", "cinema", 0x2D03, 24},
    {"amenity", "theatre", 0x2D01, 24},
    {"amenity", "casino", 0x2D04, 24},
    {"amenity", "car_rental", 0x2F02, 26},
    {"amenity", "car_wash", 0x2F0E, 26},
    {"amenity", "toilets", 0x4E00, 26},
    {"amenity", "drinking_water", 0x5000, 26},
    {"amenity", "telephone", 0x5100, 26},
    {"tourism", "hotel", 0x2B01, 24},
    {"tourism", "motel", 0x2B01, 24},
    {"tourism", "hostel", 0x2B02, 24},
    {"tourism", "guest_house", 0x2B02, 26},
    {"tourism", "apartment", 0x2B00, 26},
    {"tourism", "alpine_hut", 0x2B00, 22},
    {"tourism", "camp_site", 0x2B03, 22},
    {"tourism", "caravan_site", 0x2B03, 24},
    {"tourism", "museum", 0x2C02, 22},
    {"tourism", "attraction", 0x2C00, 22},
    {"tourism", "theme_park", 0x2C01, 22},
    {"tourism", "zoo", 0x2C07, 22},
    {"tourism", "viewpoint", 0x5200, 24},
    {"tourism", "information", 0x4C00, 24, 0, "information", "office"},
    {"historic", "monument", 0x2C04, 24},
    {"historic", "memorial", 0x2C04, 26},
    {"historic", "castle", 0x2C04, 22},
    {"leisure", "sports_centre", 0x2D0A, 24},
    {"leisure", "fitness_centre", 0x2D0A, 26},
    {"leisure", "stadium", 0x2C08, 22},
    {"leisure", "swimming_pool", 0x2D09, 26},
    {"leisure", "golf_course", 0x2D05, 22},
    {"leisure", "ice_rink", 0x2D08, 26},
    {"leisure", "bowling_alley", 0x2D07, 26},
    {"shop", "supermarket", 0x2E02, 24},
    {"shop", "convenience", 0x2E06, 26},
    {"shop", "mall", 0x2E04, 22},
    {"shop", "department_store", 0x2E01, 24},
    {"shop", "clothes", 0x2E07, 26},
    {"shop", "shoes", 0x2E07, 26},
    {"shop", "furniture", 0x2E09, 26},
    {"shop", "doityourself", 0x2E08, 26},
    {"shop", "garden_centre", 0x2E08, 26},
    {"shop", "computer", 0x2E0B, 26},
    {"shop", "car_repair", 0x2F03, 26},
    {"shop", "car", 0x2F07, 26},
    {"shop", "car_parts", 0x2F07, 26},
    {"shop", "chemist", 0x2E05, 26},
    {"shop", "bakery", 0x2A05, 26},
    {"shop", "", 0x2E0A, 26},
    // Common features of the sample extracts that had no row, each with the
    // catalogue's nearest type.
    {"tourism", "artwork", 0x2C00, 26},
    {"tourism", "gallery", 0x2C02, 26},
    {"tourism", "wilderness_hut", 0x2B00, 24},
    {"tourism", "chalet", 0x2B00, 26},
    {"tourism", "apartments", 0x2B00, 26},
    {"tourism", "picnic_site", 0x4A00, 26},
    {"amenity", "shelter", 0xF002, 26, 0, "shelter_type", "public_transport"},
    {"amenity", "shelter", 0x2B00, 24},
    {"amenity", "dentist", 0x3002, 26},
    {"healthcare", "dentist", 0x3002, 26},
    {"amenity", "arts_centre", 0x2D00, 26},
    {"amenity", "hookah_lounge", 0x2D02, 26},
    {"amenity", "biergarten", 0x2D02, 26},
    {"amenity", "ice_cream", 0x2A0E, 26},
    {"amenity", "fire_station", 0x3000, 26},
    {"amenity", "embassy", 0x3000, 26},
    {"amenity", "language_school", 0x2C05, 26},
    {"amenity", "music_school", 0x2C05, 26},
    {"amenity", "driving_school", 0x2C05, 26},
    {"amenity", "bureau_de_change", 0x2F06, 26},
    {"amenity", "marketplace", 0x2E00, 26},
    {"amenity", "ferry_terminal", 0x2F08, 24},
    {"amenity", "fountain", 0x6500, 26},
    {"leisure", "playground", 0x2C01, 26},
    {"leisure", "water_park", 0x2D09, 24},
    {"leisure", "marina", 0x4300, 22},
    {"leisure", "slipway", 0x4700, 26},
    {"harbour", "yes", 0x650B, 22},
    {"seamark:type", "harbour", 0x650B, 22},
    {"man_made", "tower", 0x6411, 26},
    {"man_made", "mast", 0x6411, 26},
    {"man_made", "obelisk", 0x2C04, 26},
    {"historic", "ruins", 0x2C04, 26},
    {"historic", "archaeological_site", 0x2C04, 26},
    {"natural", "cave_entrance", 0x6600, 24},
    {"railway", "subway_entrance", 0xF005, 26},
    {"aeroway", "heliport", 0x5904, 24},
    {"office", "government", 0x3000, 26},
    {"office", "diplomatic", 0x3000, 26},
    {"office", "", 0x2F11, 26},
    {"craft", "", 0x2F13, 26},
};

// No row here has an empty value or a second tag, so a value that is not listed matches nothing.
// No key and value pair occurs twice, so the order of the rows matters only for a way with several
// tags: one with highway=residential and railway=tram meets the highway row first and becomes
// 0x06, not 0x3F. k_road marks the highway classes from motorway down to track. The rows from
// pedestrian to steps lack it and are drawn as lines outside the road network. Only motorway and
// motorway_link are one-way by class.
constexpr TagRule k_line_rules[] = {
    {"highway", "motorway", 0x01, 16, k_road | k_one_way},
    {"highway", "trunk", 0x02, 16, k_road},
    {"highway", "primary", 0x03, 18, k_road},
    {"highway", "secondary", 0x04, 20, k_road},
    {"highway", "tertiary", 0x05, 22, k_road},
    {"highway", "motorway_link", 0x09, 22, k_road | k_one_way},
    {"highway", "trunk_link", 0x09, 22, k_road},
    {"highway", "primary_link", 0x08, 24, k_road},
    {"highway", "secondary_link", 0x08, 24, k_road},
    {"highway", "tertiary_link", 0x08, 24, k_road},
    {"highway", "unclassified", 0x06, 22, k_road},
    {"highway", "residential", 0x06, 22, k_road},
    {"highway", "living_street", 0x06, 24, k_road},
    {"highway", "road", 0x06, 24, k_road},
    {"highway", "service", 0x07, 26, k_road},
    {"highway", "track", 0x0A, 24, k_road},
    {"highway", "pedestrian", 0x16, 24},
    {"highway", "footway", 0x16, 26},
    {"highway", "path", 0x16, 26},
    {"highway", "cycleway", 0x16, 26},
    {"highway", "bridleway", 0x16, 26},
    {"highway", "steps", 0x16, 26},
    {"railway", "rail", 0x14, 18},
    {"railway", "narrow_gauge", 0x14, 20},
    {"railway", "light_rail", 0x14, 22},
    {"railway", "tram", 0x3F, 22},
    {"waterway", "river", 0x1F, 18},
    {"waterway", "canal", 0x1F, 20},
    {"waterway", "stream", 0x18, 22},
    {"waterway", "drain", 0x26, 24},
    {"waterway", "ditch", 0x26, 24},
    {"natural", "coastline", 0x15, 16},
    {"route", "ferry", 0x1A, 18},
    {"aeroway", "runway", 0x27, 22},
    {"power", "line", 0x29, 22},
    {"man_made", "pipeline", 0x28, 24},
    // Aerial ways are drawn as thin grey lines, like the power line type.
    {"aerialway", "cable_car", 0x29, 22},
    {"aerialway", "gondola", 0x29, 22},
    {"aerialway", "mixed_lift", 0x29, 24},
    {"aerialway", "chair_lift", 0x29, 24},
    {"aerialway", "drag_lift", 0x29, 24},
    {"aerialway", "t-bar", 0x29, 24},
    {"aerialway", "j-bar", 0x29, 24},
    {"aerialway", "platter", 0x29, 24},
    {"aerialway", "rope_tow", 0x29, 26},
    {"aerialway", "magic_carpet", 0x29, 26},
};

// Order decides in several places. Water with water=river must come before the plain water row,
// which would otherwise take rivers as lakes. The named building values stand above the building
// row with an empty value, which accepts any other. An area with amenity=school and building=yes
// fits two rows, and the school row comes first. The k_left_out rows for protected areas must stay
// above the general protected_area row, or that one would match first and draw them as 0x14. A
// rule holds a single second value, so each class needs a row of its own.
constexpr TagRule k_area_rules[] = {
    {"natural", "water", 0x48, 20, 0, "water", "river"},
    {"natural", "water", 0x40, 20, k_by_size},
    {"waterway", "riverbank", 0x48, 20},
    {"landuse", "reservoir", 0x40, 20, k_by_size},
    {"landuse", "basin", 0x40, 20, k_by_size},
    {"natural", "glacier", 0x4D, 18},
    {"natural", "wetland", 0x51, 22},
    {"natural", "sand", 0x53, 22},
    {"natural", "beach", 0x53, 22},
    {"natural", "scrub", 0x4F, 22},
    {"natural", "heath", 0x4F, 22},
    {"natural", "wood", 0x50, 20},
    {"landuse", "forest", 0x50, 20},
    {"landuse", "orchard", 0x4E, 22},
    {"landuse", "vineyard", 0x4E, 22},
    {"landuse", "cemetery", 0x1A, 22},
    {"amenity", "grave_yard", 0x1A, 22},
    {"landuse", "military", 0x04, 22},
    {"landuse", "industrial", 0x0C, 22},
    {"landuse", "railway", 0x0C, 22},
    {"landuse", "retail", 0x08, 22},
    {"landuse", "commercial", 0x01, 22},
    {"landuse", "residential", 0x01, 20},
    {"leisure", "park", 0x17, 22},
    {"leisure", "garden", 0x17, 22},
    {"landuse", "grass", 0x17, 22},
    {"landuse", "recreation_ground", 0x17, 22},
    {"landuse", "village_green", 0x17, 22},
    {"leisure", "golf_course", 0x18, 22},
    {"leisure", "pitch", 0x19, 24},
    {"leisure", "stadium", 0x19, 22},
    {"leisure", "sports_centre", 0x19, 24},
    {"leisure", "nature_reserve", 0x14, 20},
    {"boundary", "national_park", 0x14, 18},
    {"aeroway", "aerodrome", 0x07, 20},
    {"amenity", "parking", 0x05, 24},
    {"amenity", "hospital", 0x0B, 22},
    {"amenity", "university", 0x0A, 22},
    {"amenity", "college", 0x0A, 22},
    {"amenity", "school", 0x0A, 24},
    {"amenity", "marketplace", 0x08, 24},
    {"shop", "mall", 0x08, 22},
    {"highway", "pedestrian", 0x6A, 22},
    {"place", "square", 0x6A, 22},
    {"building", "apartments", 0x6C, 22},
    {"building", "house", 0x6C, 22},
    {"building", "residential", 0x6C, 22},
    {"building", "detached", 0x6C, 22},
    {"building", "", 0x13, 22},
    // Common features of the sample extracts that had no row, each with the
    // catalogue's nearest type.
    {"leisure", "swimming_pool", 0x40, 24},
    {"amenity", "fountain", 0x40, 26},
    {"leisure", "playground", 0x17, 24},
    {"leisure", "dog_park", 0x17, 24},
    {"leisure", "common", 0x17, 24},
    {"landuse", "meadow", 0x17, 22},
    {"natural", "grassland", 0x17, 22},
    {"landuse", "farmland", 0x4E, 22},
    {"landuse", "allotments", 0x4E, 24},
    {"landuse", "farmyard", 0x01, 24},
    {"natural", "scree", 0x77, 22},
    {"natural", "bare_rock", 0x77, 22},
    {"landuse", "quarry", 0x0C, 22},
    {"landuse", "construction", 0x0C, 24},
    {"landuse", "brownfield", 0x0C, 24},
    {"landuse", "port", 0x0C, 22},
    {"landuse", "harbour", 0x0C, 22},
    {"landuse", "garages", 0x06, 24},
    {"power", "substation", 0x0C, 24},
    {"man_made", "pier", 0x13, 22},
    {"leisure", "track", 0x19, 24},
    // Protected for people's sake, not nature's (protect_class 21 to 29:
    // cultural heritage such as a city centre's buffer zone, water supply
    // sites): no park to draw over the streets.
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "21"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "22"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "23"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "24"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "25"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "26"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "27"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "28"},
    {"boundary", "protected_area", 0, 0, k_left_out, "protect_class", "29"},
    {"boundary", "protected_area", 0x14, 20},
};

// One step of the population scale: `type` applies from `at_least` inhabitants, that number
// included, up to the next larger step.
struct PopulationStep {
    std::uint64_t at_least;
    std::uint16_t type;
};

// The steps must run from the largest population down, as the search stops at the first one that
// is reached. The type codes rise as the populations fall, and settlement_bits relies on that when
// it compares codes. The last step starts at 0 and takes whatever is left.
constexpr PopulationStep k_population_steps[] = {
    {8'000'000, 0x0100}, {4'000'000, 0x0200}, {2'000'000, 0x0300}, {1'000'000, 0x0400},
    {500'000, 0x0500},   {200'000, 0x0600},   {100'000, 0x0700},   {50'000, 0x0800},
    {20'000, 0x0900},    {10'000, 0x0A00},    {4'000, 0x0B00},     {2'000, 0x0C00},
    {1'000, 0x0D00},     {500, 0x0E00},       {200, 0x0F00},       {100, 0x1000},
    {0, 0x1100},
};

// One row that maps a religion, and where given a denomination, to a type.
struct Denomination {
    std::string_view religion;
    std::string_view denomination;  // empty = any
    std::uint16_t type;
};

// There is no christian row with an empty denomination, so a church with no denomination, or with
// one not listed, falls through to the general type. The other three religions accept any
// denomination. A row with an empty denomination has to stand below the specific rows of its
// religion, or it would hide them.
constexpr Denomination k_denominations[] = {
    {"christian", "russian_orthodox", 0xF101},
    {"christian", "orthodox", 0xF101},
    {"christian", "catholic", 0xF102},
    {"christian", "roman_catholic", 0xF102},
    {"christian", "protestant", 0xF103},
    {"christian", "lutheran", 0xF103},
    {"christian", "baptist", 0xF103},
    {"muslim", "", 0xF104},
    {"jewish", "", 0xF105},
    {"buddhist", "", 0xF106},
};

// Ways that are one-way in the order of their nodes unless tagged oneway=no,
// whatever their road class.
constexpr TagValue k_one_way_tags[] = {
    {"junction", "roundabout"},
    {"junction", "circular"},
};

}  // namespace

// The returned view points at a constant table, so it stays valid for the whole run of the
// program.
std::span<const TagValue> one_way_tags() {
    return k_one_way_tags;
}

// This gives the plain table in its own order, for callers that want to go over the rules
// themselves; rule_index finds them by key. The view stays valid for the whole run.
std::span<const TagRule> rules_for(Geometry geometry) {
    switch (geometry) {
        case Geometry::point:
            return k_point_rules;
        case Geometry::line:
            return k_line_rules;
        case Geometry::area:
            return k_area_rules;
    }
    // Reached only with a value outside the enumeration; the caller then gets an empty table.
    return {};
}

// Groups the rows by key in one pass, then sorts the groups for the binary search in positions_of.
// The index keeps a view of `rules` and of the key strings and copies neither, so the table must
// outlive it.
RuleIndex::RuleIndex(std::span<const TagRule> rules) : rules_(rules) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
        // The keys are still in the order of their first appearance here, so the search has to be
        // linear. It runs once per rule while the index is built, not once per object.
        auto it = std::find_if(keys_.begin(), keys_.end(),
                               [&](const Key& k) { return k.key == rules[i].key; });
        if (it == keys_.end()) {
            // Inserting may move the vector's storage and make the old iterator invalid, so `it`
            // is taken again from the result.
            it = keys_.insert(keys_.end(), Key{rules[i].key, {}});
        }
        // Positions are added as `i` rises, so each list is in table order without a sort. In the
        // line table "highway" gets 0 to 21 and "railway" 22 to 25. A position has 16 bits, which
        // limits a table to 65536 rows.
        it->positions.push_back(static_cast<std::uint16_t>(i));
    }
    // Only the groups change places; the positions inside each of them keep their order. The
    // comparison must match the one in positions_of.
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
}

// A binary search over the sorted keys. The result points into the index and is valid as long as
// the index lives. The positions are for one key only: for an object with several tags, the caller
// has to compare the positions found under each key to learn which matching rule comes first in
// the table.
std::span<const std::uint16_t> RuleIndex::positions_of(std::string_view key) const {
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                                     [](const Key& k, std::string_view v) { return k.key < v; });
    // lower_bound gives the first key not less than the one sought, which may be a different key
    // or the end, so both are checked. An unknown key gives an empty list.
    if (it == keys_.end() || it->key != key) {
        return {};
    }
    return it->positions;
}

// The three indexes are built together on the first call, whichever geometry it asks for, and
// later calls only pick one. The language makes the first construction of such local statics
// happen once, even with several threads calling. The references stay good until the program ends,
// so callers may keep them.
const RuleIndex& rule_index(Geometry geometry) {
    static const RuleIndex points{k_point_rules};
    static const RuleIndex lines{k_line_rules};
    static const RuleIndex areas{k_area_rules};
    switch (geometry) {
        case Geometry::point:
            return points;
        case Geometry::line:
            return lines;
        // Areas leave the switch and share the return below it, which also gives the function a
        // result for a value outside the enumeration.
        case Geometry::area:
            break;
    }
    return areas;
}

// Walks the steps from the largest down and takes the first one the population reaches. 150,000
// misses 200,000 but reaches 100,000, so the type is 0x0700. Exactly 100,000 gives the same type,
// and 99,999 gives 0x0800. A population of 0 ends at the last step with 0x1100.
std::uint16_t settlement_type(std::uint64_t population) {
    for (const PopulationStep& step : k_population_steps) {
        if (population >= step.at_least) {
            return step.type;
        }
    }
    return 0x1100;
}

// A lower type code means a larger settlement, so each limit takes in everything above it in size.
// By the population steps, 16 bits go to 200,000 inhabitants and more, 18 to 20,000, 20 to 2,000,
// 22 to 200, and 24 to the rest. A town of 150,000 has type 0x0700 and so gets 18. New steps or
// changed codes in the population table need these limits checked too.
std::uint8_t settlement_bits(std::uint16_t type) {
    if (type <= 0x0600) {
        return 16;
    }
    if (type <= 0x0900) {
        return 18;
    }
    if (type <= 0x0C00) {
        return 20;
    }
    return type <= 0x0F00 ? 22 : 24;
}

// The first row that fits wins. Both texts are compared whole and with their case, so "catholic"
// under "christian" gives 0xF102, while "Catholic" does not match. An empty `denomination` fits
// only the rows that accept any: "muslim" alone gives 0xF104, "christian" alone no row at all.
std::uint16_t worship_type(std::string_view religion, std::string_view denomination) {
    for (const Denomination& d : k_denominations) {
        if (d.religion == religion && (d.denomination.empty() || d.denomination == denomination)) {
            return d.type;
        }
    }
    // The same type as in the point rule for amenity=place_of_worship, so an unknown religion
    // changes nothing.
    return 0x2C0B;
}

// Both limits belong to the larger class: 250 gives 0x3C, 249.9 and 25 give 0x3E, and 24.9 gives
// 0x40. The smallest class has the type that the k_by_size rows of the area table already carry,
// so a small lake keeps its rule's type. The area must be in square kilometres, not in map units.
std::uint16_t lake_type(double square_km) {
    if (square_km >= 250.0) {
        return 0x3C;
    }
    return square_km >= 25.0 ? 0x3E : 0x40;
}

}  // namespace tarvo::trvc
