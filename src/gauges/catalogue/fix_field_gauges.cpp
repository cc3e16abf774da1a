/*
 * Builds the gauge for a fix-field key by looking it up in tables that pair the key with a fix
 * flag, a reader and a writer. There is one table for each value type, because the gauge template
 * is instantiated on that type. make_fix_field_gauge tries them in turn and passes the row's
 * functions to a new FixFieldGauge, which calls the reader when a fix arrives and the writer when
 * text is wanted. A new plain field therefore needs a row, and a writer if none of these suits it.
 */
#include "gauges/catalogue/fix_field_gauges.h"

#include <array>

#include "gauges/catalogue/direction_gauge.h"
#include "gauges/catalogue/fix_field_gauge.h"
#include "nav/position_format.h"
#include "nav/value_format.h"
#include "platform/format.h"
#include "platform/resources/strings.h"

namespace tarvo::gauges {

namespace {

constexpr std::uint32_t k_text_seconds = 2420;

void put(const nav::FormattedValue& formatted, std::u16string& text, std::u16string& unit) {
    text = formatted.text;
    unit = formatted.unit;
}

// How each field is written; the unit, where there is one, comes from the
// user's units through the formatter.
void write_speed(float kmh, std::u16string& text, std::u16string& unit) {
    put(nav::formatSpeed(kmh), text, unit);
}
void write_vertical_speed(float mps, std::u16string& text, std::u16string& unit) {
    put(nav::formatVerticalSpeed(mps), text, unit);
}
void write_height(float metres, std::u16string& text, std::u16string& unit) {
    put(nav::formatHeight(metres, true, false), text, unit);
}
void write_distance(float metres, std::u16string& text, std::u16string& unit) {
    put(nav::formatDistance(metres), text, unit);
}
// The unnamed unit parameter keeps the signature that FixFieldGauge::Write demands. The caller
// passes in empty strings, so an untouched unit stays empty.
void write_longitude(float degrees, std::u16string& text, std::u16string&) {
    text = nav::formatLongitude(degrees);
}
void write_latitude(float degrees, std::u16string& text, std::u16string&) {
    text = nav::formatLatitude(degrees);
}
void write_dilution(float dop, std::u16string& text, std::u16string&) {
    text = platform::format(u"%0.1f", dop);
}
void write_magnetic_variation(float degrees, std::u16string& text, std::u16string&) {
    text = platform::format(u"%0.1f°", degrees);
}
// A count of 0 is a real answer and is written as "0". Only -1 leaves the text empty, even though
// the fix carried the field.
void write_satellites(std::int32_t count, std::u16string& text, std::u16string&) {
    // The protocol's way of saying it did not count them.
    if (count != -1) {
        text = platform::format(u"%d", count);
    }
}
void write_fix_type(std::int32_t code, std::u16string& text, std::u16string&) {
    text = gps::fixTypeName(code);
}
// Padded with zeros to four digits, so station 7 reads "0007".
void write_station(std::uint16_t station, std::u16string& text, std::u16string&) {
    text = platform::format(u"%04d", station);
}
void write_dgps_age(float seconds, std::u16string& text, std::u16string& unit) {
    text = platform::format(u"%0.1f", seconds);
    unit = platform::load_string(k_text_seconds);
}

// What a FixFieldGauge<T> needs, under its key. FixFieldGauge runs the reader on every fix,
// whether or not the flag is set, so a reader must do no more than fetch the field. The flag alone
// decides if the value is shown.
template <typename T>
struct FieldRow {
    std::u16string_view key;
    std::uint32_t flag;
    typename FixFieldGauge<T>::Read read;
    typename FixFieldGauge<T>::Write write;
};

using gps::GpsFix;

// Lambdas without captures convert to plain function pointers, which lets the table be constexpr.
// The member a lambda returns must have exactly the table's type, or the conversion fails to
// compile. "x" and "y" share the Position flag, so a fix without a position blanks both.
constexpr std::array<FieldRow<float>, 11> k_float_fields = {{
    {u"speed", gps::Speed, [](const GpsFix& f) { return f.speed; }, write_speed},
    {u"x", gps::Position, [](const GpsFix& f) { return f.longitude; }, write_longitude},
    {u"y", gps::Position, [](const GpsFix& f) { return f.latitude; }, write_latitude},
    {u"vspeed", gps::VerticalSpeed, [](const GpsFix& f) { return f.verticalSpeed; },
     write_vertical_speed},
    {u"geoid", gps::GeoidHeight, [](const GpsFix& f) { return f.geoidHeight; }, write_height},
    {u"elevprec", gps::VerticalError, [](const GpsFix& f) { return f.verticalError; },
     write_distance},
    {u"vdop", gps::Vdop, [](const GpsFix& f) { return f.vdop; }, write_dilution},
    {u"magvar", gps::MagneticVariation, [](const GpsFix& f) { return f.magneticVariation; },
     write_magnetic_variation},
    {u"xyprec", gps::HorizontalError, [](const GpsFix& f) { return f.horizontalError; },
     write_distance},
    {u"hdop", gps::Hdop, [](const GpsFix& f) { return f.hdop; }, write_dilution},
    {u"dgpsupdateage", gps::DgpsAge, [](const GpsFix& f) { return f.dgpsAge; }, write_dgps_age},
}};

constexpr std::array<FieldRow<std::int32_t>, 2> k_int_fields = {{
    {u"satellites", gps::SatellitesUsed, [](const GpsFix& f) { return f.satellitesUsed; },
     write_satellites},
    {u"gpsfix", gps::FixType, [](const GpsFix& f) { return f.fixType; }, write_fix_type},
}};

constexpr std::array<FieldRow<std::uint16_t>, 1> k_uint16_fields = {{
    {u"dgpsstationid", gps::DgpsStation, [](const GpsFix& f) { return f.dgpsStation; },
     write_station},
}};

// Scans the rows in order and takes the first match, so a key must not appear twice. Null means
// only that this table lacks the key, and the caller goes on to the next one.
template <typename T, std::size_t N>
std::unique_ptr<Gauge> find_field(const std::array<FieldRow<T>, N>& rows, std::u16string_view key) {
    for (const FieldRow<T>& row : rows) {
        if (row.key == key) {
            return std::make_unique<FixFieldGauge<T>>(row.flag, row.read, row.write);
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Gauge> make_fix_field_gauge(std::u16string_view key) {
    // The course is kept out of the tables because its gauge has a draw of its own. A table row
    // would give a plain FixFieldGauge, without the dial.
    if (key == u"azimuth") {
        return std::make_unique<DirectionGauge>();
    }
    // "hdop" is found here. "gpsfix" gets null from this table and is found in the integer one,
    // and "dgpsstationid" falls through both to the last lookup, whose null is the answer for an
    // unknown key.
    if (auto gauge = find_field(k_float_fields, key)) {
        return gauge;
    }
    if (auto gauge = find_field(k_int_fields, key)) {
        return gauge;
    }
    return find_field(k_uint16_fields, key);
}

}  // namespace tarvo::gauges
