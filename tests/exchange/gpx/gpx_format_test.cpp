// GPX files read into the store and the store written as GPX: every field
// the store keeps, the points that are not waypoints, damaged files, and
// the files GPSBabel writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "exchange/mps_format.h"
#include "exchange/waypoint_exchange.h"
#include "gpx_test_support.h"
#include "nav/gpx_text.h"
#include "platform/file_mapping.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/text.h"

namespace tarvo::exchange::test {
namespace {

const std::string k_data = std::string(TARVO_TEST_DATA) + "/exchange/gpx/";

// Wraps the body in a GPX 1.1 root that declares UTF-8 and the gpxx prefix. Tests for other
// encodings or other roots write out their whole text instead.
std::string gpx11(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
           "xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\">\n" +
           body + "</gpx>\n";
}

class GpxFormatTest : public GpxTest {};

TEST_F(GpxFormatTest, ReadsEveryFieldTheStoreKeeps) {
    const std::string text = gpx11(
        "<wpt lat=\"55.7558\" lon=\"37.6173\"><ele>156.5</ele>"
        "<time>2024-05-01T10:00:01.500Z</time><name>Москва &amp; Co</name>"
        "<cmt>Красная площадь</cmt><desc>Élysée, Zürich</desc><sym>Anchor</sym>"
        "<extensions><gpxx:WaypointExtension><gpxx:Proximity>25</gpxx:Proximity>"
        "<gpxx:Temperature>-3.5</gpxx:Temperature><gpxx:Depth>12</gpxx:Depth>"
        "</gpxx:WaypointExtension></extensions></wpt>\n");
    nav::WaypointStore store = new_store();
    ASSERT_EQ(import_text(text, store), 1);
    EXPECT_TRUE(messages.empty());
    const std::vector<nav::Waypoint> got = listed(store);
    ASSERT_EQ(got.size(), 1u);
    const nav::Waypoint& w = got[0];
    EXPECT_EQ(w.name, u"Москва & Co");
    // With both elements present, <cmt> becomes the description and <desc> the third text.
    EXPECT_EQ(w.description, u"Красная площадь");
    EXPECT_EQ(w.text3, u"Élysée, Zürich");
    EXPECT_EQ(w.latitude, gpx_degrees_to_units(55.7558));
    EXPECT_EQ(w.longitude, gpx_degrees_to_units(37.6173));
    EXPECT_FLOAT_EQ(w.altitude, 156.5f);
    // Times are in days, so the tolerance is under a tenth of a millisecond and the half second
    // must have been kept.
    EXPECT_NEAR(w.created, *nav::parse_gpx_time("2024-05-01T10:00:01.500Z"), 1e-9);
    // The symbol is found by its name; "Anchor" is number 0, a real symbol and not a missing one.
    EXPECT_EQ(w.symbol, 0);
    EXPECT_FLOAT_EQ(w.proximity, 25.0f);
    EXPECT_TRUE(w.has_depth());
    EXPECT_FLOAT_EQ(w.depth, 12.0f);
    EXPECT_TRUE(w.has_temperature());
    EXPECT_FLOAT_EQ(w.temperature, -3.5f);
}

TEST_F(GpxFormatTest, APointWithoutTheOptionalFieldsGetsTheDefaults) {
    nav::WaypointStore store = new_store();
    ASSERT_EQ(import_text(gpx11("<wpt lat=\"-33.5\" lon=\"-70.25\"><desc>only a "
                                "description</desc><sym>No such symbol</sym></wpt>"),
                          store),
              1);
    const nav::Waypoint w = listed(store).at(0);
    // Without a <cmt> the <desc> moves up into the description, and the third text stays empty
    // instead of repeating it.
    EXPECT_EQ(w.description, u"only a description") << "shown in the list";
    EXPECT_TRUE(w.text3.empty());
    EXPECT_EQ(w.created, 0.0);
    EXPECT_EQ(w.altitude, 0.0f);
    // A symbol name that isn't known gives the symbol of a new waypoint and doesn't cost the
    // point.
    EXPECT_EQ(w.symbol, nav::Waypoint::k_new_symbol);
    EXPECT_EQ(w.displayMode, nav::Waypoint::k_new_display_mode);
    EXPECT_FALSE(w.has_depth());
    EXPECT_FALSE(w.has_temperature());
}

TEST_F(GpxFormatTest, NumbersBeyondTheStoresPrecisionCountAsAbsent) {
    nav::WaypointStore store = new_store();
    // The large numbers are valid doubles but lie beyond the range of a float, about 3.4e38; the
    // depth is no number at all. The point itself is still taken, with these fields as if they
    // were not in the file.
    ASSERT_EQ(import_text(gpx11("<wpt lat=\"1\" lon=\"2\"><ele>1e300</ele><extensions>"
                                "<gpxx:WaypointExtension><gpxx:Proximity>-1e99</gpxx:Proximity>"
                                "<gpxx:Temperature>1e100</gpxx:Temperature><gpxx:Depth>x"
                                "</gpxx:Depth></gpxx:WaypointExtension></extensions></wpt>"),
                          store),
              1);
    const nav::Waypoint w = listed(store).at(0);
    EXPECT_EQ(w.altitude, 0.0f);
    EXPECT_EQ(w.proximity, 0.0f);
    EXPECT_FALSE(w.has_temperature());
    EXPECT_FALSE(w.has_depth());
}

TEST_F(GpxFormatTest, SkipsRouteAndTrackPointsAndSaysHowMany) {
    // Two route points, and three track points spread over two segments, so the track count has to
    // run on across segments.
    const std::string text = gpx11(
        "<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"
        "<rte><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"1\" lon=\"3\"/></rte>"
        "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"1\" lon=\"3\"/></trkseg>"
        "<trkseg><trkpt lat=\"1\" lon=\"4\"/></trkseg></trk>");
    nav::WaypointStore store = new_store();
    EXPECT_EQ(import_text(text, store), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(kinds[0], platform::MessageKind::information);
    // The route count goes in first, then the track count. The two searches below make sure that
    // the numbers really appear in the text.
    EXPECT_EQ(messages[0], platform::format(platform::load_string(k_text_gpx_skipped), 2, 3));
    EXPECT_NE(messages[0].find(u"(2)"), std::u16string::npos);
    EXPECT_NE(messages[0].find(u"(3)"), std::u16string::npos);
}

TEST_F(GpxFormatTest, DamagedOrForeignFilesAreNotTakenAndAddNothing) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The first 150 bytes end inside the root's start tag, before the point begins. Not all of
    // these are malformed: the entity definitions and the other root are well-formed XML and are
    // refused too. In the last two, the damage comes after a complete root.
    const Case cases[] = {
        {"cut short", gpx11("<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>").substr(0, 150)},
        {"tags crossed", gpx11("<wpt lat=\"1\" lon=\"2\"><name>A</wpt></name>")},
        {"undeclared prefix", gpx11("<wpt lat=\"1\" lon=\"2\"><x:name>A</x:name></wpt>")},
        {"entity definitions",
         "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a \"aaaa\">]><gpx><wpt lat=\"1\" "
         "lon=\"2\"><name>&a;</name></wpt></gpx>"},
        {"another root", "<?xml version=\"1.0\"?><kml><wpt lat=\"1\" lon=\"2\"/></kml>"},
        {"not XML", "MsRcd\0\0\0\0"},
        {"empty", ""},
        {"two roots", gpx11("") + "<gpx/>"},
        {"an empty root and junk", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"/></trk></gpx>"},
    };
    for (const Case& c : cases) {
        nav::WaypointStore store = new_store();
        // -1 stands for a file that was not taken, as distinct from 0 waypoints read.
        EXPECT_EQ(import_text(c.text, store), -1) << c.what;
        const platform::ByteView view(reinterpret_cast<const std::uint8_t*>(c.text.data()),
                                      c.text.size());
        // The reader alone says the file is damaged and adds nothing either.
        messages.clear();
        int count = 0;
        // Goes past the detection of the format, so the reader has to turn the damage down by
        // itself.
        make_gpx_reader(view)->read(store, count);
        EXPECT_EQ(count, 0) << c.what;
        // In the crossed tags the point has already begun when the error comes, and still nothing
        // may be left in the store.
        EXPECT_TRUE(store.all().empty()) << c.what;
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(kinds[0], platform::MessageKind::error) << c.what;
        EXPECT_EQ(messages[0], platform::load_string(k_text_damaged_file)) << c.what;
        // messages was emptied before the reader ran, but kinds was not; left as it is, kinds[0]
        // would belong to an earlier case.
        kinds.clear();
    }
}

TEST_F(GpxFormatTest, ReadsTheWindowsPagesFilesDeclare) {
    struct Case {
        const char* encoding;
        std::string name;  // in that encoding
        std::u16string_view expected;
    };
    // The same letter has different bytes in different pages, so the declared name must choose the
    // table. The capitals show that its case doesn't matter, and 0x80 is the euro sign in
    // windows-1252.
    const Case cases[] = {
        {"windows-1251", "\xCC\xEE\xF1\xEA\xE2\xE0", u"Москва"},
        {"WINDOWS-1252", "Z\xFCrich \x80", u"Zürich €"},
        {"ISO-8859-1", "Z\xFCrich", u"Zürich"},
    };
    for (const Case& c : cases) {
        nav::WaypointStore store = new_store();
        // Built by hand because gpx11 declares UTF-8, in which these single bytes would be
        // invalid.
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                                 "\"?><gpx><wpt lat=\"1\" lon=\"2\"><name>" + c.name +
                                 "</name></wpt></gpx>";
        ASSERT_EQ(import_text(text, store), 1) << c.encoding;
        EXPECT_EQ(listed(store).at(0).name, c.expected) << c.encoding;
    }
    nav::WaypointStore store = new_store();
    // The text is plain ASCII and would read the same in KOI8-R; the file is refused for the
    // encoding it names.
    EXPECT_EQ(import_text("<?xml version=\"1.0\" encoding=\"koi8-r\"?><gpx/>", store), -1);
}

TEST_F(GpxFormatTest, PointsWithoutAPlaceAreLeftOut) {
    nav::WaypointStore store = new_store();
    // A latitude above 90, one that is missing and one that isn't a number each drop their own
    // point, and the last point is still read.
    EXPECT_EQ(import_text(gpx11("<wpt lat=\"91\" lon=\"2\"/><wpt lon=\"2\"/>"
                                "<wpt lat=\"x\" lon=\"2\"/><wpt lat=\"1\" lon=\"2\"/>"),
                          store),
              1);
}

TEST_F(GpxFormatTest, TheImportersFindGpxByContent) {
    const std::string text = gpx11("<wpt lat=\"1\" lon=\"2\"/>");
    const platform::ByteView view(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Just the bytes are passed, so no file name or extension can help the detection.
    const ExchangeFormat* format = detect_format(view);
    // Stops the test here on a null result, since the lines below dereference it.
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->pattern, u"*.gpx");
    EXPECT_EQ(platform::load_string(format->name_text_id), u"GPX");
    const auto has_gpx = [](const std::vector<ExchangeFormat>& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const ExchangeFormat& f) { return f.extension == u"gpx"; });
    };
    EXPECT_TRUE(has_gpx(importers()));
    EXPECT_TRUE(has_gpx(exporters()));
}

TEST_F(GpxFormatTest, WhatWeWriteReadsBackWithEveryField) {
    nav::WaypointStore store = new_store();
    struct Point {
        double latitude;
        double longitude;
        std::u16string_view name;
    };
    // Chosen for what can go wrong in text: Cyrillic, markup characters and quotes that need
    // escaping, an emoji that takes two UTF-16 units, the 180th meridian, the south pole and an
    // empty name.
    const Point points[] = {
        {55.7558, 37.6173, u"Москва"},    {48.8566, 2.3522, u"Élysée <&> \"quoted\""},
        {-33.4489, -70.6693, u"Ñuñoa 😀"}, {0.0, 180.0, u"Dateline"},
        {-90.0, -179.9999999, u""},
    };
    for (const Point& p : points) {
        nav::Waypoint w;
        w.latitude = gpx_degrees_to_units(p.latitude);
        w.longitude = gpx_degrees_to_units(p.longitude);
        w.name = p.name;
        w.description = u"комментарий";
        // The nameless point leaves this empty as well, so missing texts are covered next to full
        // ones.
        w.text3 = p.name.empty() ? u"" : u"описание";
        w.altitude = -12.25f;
        w.created = *nav::parse_gpx_time("2024-05-01T10:00:01.250Z");
        // GPX names its symbols, so the number has to survive the way to a name and back.
        w.symbol = 157;
        // The value the reader gives to points that state no display mode, so that the comparison
        // of whole waypoints can hold.
        w.displayMode = nav::Waypoint::k_new_display_mode;
        // 33.3 and 17.1 have no exact binary form; they come back equal only if the text carries
        // enough digits for a float.
        w.proximity = 33.3f;
        w.depth = 4.75f;
        w.temperature = 17.1f;
        w.flags = nav::Waypoint::k_has_depth | nav::Waypoint::k_has_temperature;
        store.insert_waypoint(w);
    }
    // A point with no texts but its name and with neither depth nor temperature: the fields it
    // lacks must not come back as present.
    nav::Waypoint plain;
    plain.name = u"plain";
    plain.symbol = nav::Waypoint::k_new_symbol;
    plain.displayMode = nav::Waypoint::k_new_display_mode;
    store.insert_waypoint(plain);

    const std::string text = read_text_file(export_store(store));
    nav::WaypointStore again = new_store();
    // The five points of the table and the plain one; the nameless point counts too.
    ASSERT_EQ(import_text(text, again), 6);
    std::vector<nav::Waypoint> read = listed(again);
    std::reverse(read.begin(), read.end());  // imported at the head
    const std::vector<nav::Waypoint> written = listed(store);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Compares whole waypoints, so a field that is lost or altered on the way fails here
        // without a check of its own.
        EXPECT_EQ(read[i], written[i]) << i;
    }
}

TEST_F(GpxFormatTest, ReadsGpsbabelsGpxWithTheWaypointsOfTheDocument) {
    // The document read by our own reader is the reference for the names,
    // places and comments GPSBabel wrote.
    const platform::FileMapping mps =
        platform::FileMapping::open(platform::from_utf8(k_data + "gpsbabel-mapsource.mps"));
    ASSERT_TRUE(mps.is_open());
    nav::WaypointStore from_mps = new_store();
    int mps_count = 0;
    make_mps_reader(mps.view())->read(from_mps, mps_count);
    ASSERT_EQ(mps_count, 9);

    nav::WaypointStore from_gpx = new_store();
    ASSERT_EQ(import_text(read_text_file(k_data + "gpsbabel-mapsource.mps.gpsbabel.gpx"), from_gpx),
              9);
    // Both files were read in their own order into the head of a store, so the two lists line up
    // without being reversed.
    const std::vector<nav::Waypoint> a = listed(from_mps);
    const std::vector<nav::Waypoint> b = listed(from_gpx);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].name, a[i].name) << i;
        EXPECT_EQ(b[i].description, a[i].description) << i;
        // One unit either way, about 8.4e-8 degrees, allows for the rounding of the decimal
        // degrees in the GPX text.
        EXPECT_NEAR(b[i].latitude, a[i].latitude, 1) << i;
        EXPECT_NEAR(b[i].longitude, a[i].longitude, 1) << i;
        // Checked against the default and not against the document's symbol, unlike the fields
        // above.
        EXPECT_EQ(b[i].symbol, nav::Waypoint::k_new_symbol) << i;
    }
    // The last in the list is the first in the file.
    EXPECT_EQ(b.back().name, u"GC1A37");
    EXPECT_EQ(b.back().description, u"The Troll by a182pilot & Family");
}

TEST_F(GpxFormatTest, ReadsGpsbabelsGpxOfADatabaseWithRoutesAndATrack) {
    const std::string text = read_text_file(k_data + "gpsbabel-gdb-sample2.gdb.gpsbabel.gpx");
    nav::WaypointStore store = new_store();
    ASSERT_EQ(import_text(text, store), 14);
    ASSERT_EQ(messages.size(), 1u);
    // 14 route points and 42 track points are left out; the 14 waypoints counted above are
    // separate from them.
    EXPECT_EQ(messages[0], platform::format(platform::load_string(k_text_gpx_skipped), 14, 42));
    std::vector<nav::Waypoint> got = listed(store);
    // Back into file order, which the checks of the first point and of the names rely on.
    std::reverse(got.begin(), got.end());
    const nav::Waypoint& first = got.front();
    EXPECT_EQ(first.name, u"001");
    EXPECT_EQ(first.description, u"001");
    EXPECT_TRUE(first.text3.empty());
    EXPECT_EQ(first.latitude, gpx_degrees_to_units(50.492603146));
    EXPECT_EQ(first.longitude, gpx_degrees_to_units(12.105430802));
    EXPECT_EQ(nav::gpx_time(first.created), "2006-03-28T00:10:37Z");
    EXPECT_EQ(first.symbol, 18);
    // The names in file order, as GPSBabel lists them.
    std::vector<std::u16string> names;
    for (const nav::Waypoint& w : got) {
        names.push_back(w.name);
    }
    // Each search starts at the previous hit, so a name that stands only before it in the file
    // isn't found and the order is proved along with the presence.
    std::size_t at = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Compared with the raw XML, which works as long as the names hold no characters that XML
        // escapes.
        const std::string tag = "<name>" + platform::to_utf8(names[i]) + "</name>";
        const std::size_t found = text.find(tag, at);
        ASSERT_NE(found, std::string::npos) << i;
        at = found;
    }
}

TEST(GpxUnits, DegreesAndUnitsMeetExactly) {
    for (const double degrees : {0.0, 55.7558, -33.4489, 89.9999999, -179.9999999}) {
        const nav::WaypointUnits units = gpx_degrees_to_units(degrees);
        // Units go to degrees, to text with 9 decimals and back. Rounding at the ninth decimal
        // moves a value by at most 5e-10 degrees, far less than half a unit (about 4.2e-8), so the
        // same unit must come out.
        EXPECT_EQ(gpx_degrees_to_units(std::stod(nav::gpx_fixed(gpx_units_to_degrees(units), 9))),
                  units)
            << degrees;
    }
    // Both are the same meridian. At 2147483648 units to 180 degrees, +180 would be one more than
    // a signed 32-bit number holds, so the two ends have to share one value.
    EXPECT_EQ(gpx_degrees_to_units(180.0), gpx_degrees_to_units(-180.0));
}

}  // namespace
}  // namespace tarvo::exchange::test
