// trvc and trvtool as a user runs them: compile a real extract, dump it and
// find every named street, place and point of interest of the input again.

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "support/run_program.h"
#include "trvc/osm_reader.h"
#include "trvc/road_network.h"

namespace tarvo::trvc {
namespace {

const std::string k_trvc = TARVO_PROGRAM_DIR "/trvc";
const std::string k_trvtool = TARVO_PROGRAM_DIR "/trvtool";
const std::string k_extract = TARVO_TEST_DATA "/osm/moscow-ostankino-2013.osm.pbf";

// The process id in the name keeps test processes that run side by side out of each other's files.
// Within one process the caller must pick distinct names.
std::string temp_path(const std::string& name) {
    return testing::TempDir() + "trvc_" + std::to_string(getpid()) + "_" + name;
}

// The command's output is the result, and status receives a wait status: callers compare it with 0
// or unpack it with WEXITSTATUS. Commands whose messages matter add 2>&1 themselves; dump and info
// leave it out, so nothing but standard output reaches the JSON parsing.
std::string run(const std::string& command, int& status) {
    return tarvo::test::command_output(command, status);
}

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte map comparisons need. A
// file that cannot be opened reads as an empty string, so the tests check the compiler's exit
// status before comparing.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The few fields of trvtool's JSON lines the tests look at.
struct DumpedObject {
    int level = 0;
    std::string kind;
    unsigned type = 0;
    std::string label;
    std::vector<std::pair<double, double>> vertices;  // lat, lon
};

// Searches the line for "key":" and copies up to the next unescaped quote. A backslash is dropped
// and the character after it taken as it is, so \" becomes a quote that does not end the value. A
// missing key gives an empty string.
std::string string_field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":\"");
    if (at == std::string::npos) {
        return {};
    }
    std::string out;
    // The 4 stands for the three quotes and the colon around the key: "kind":" is 4 + 4 = 8
    // characters, so the copy starts at the first character of the value.
    for (std::size_t i = at + key.size() + 4; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            ++i;
        }
        out += line[i];
    }
    return out;
}

// Reads one object per line of the dump. It is no general JSON parser: it relies on the fields
// being written without spaces, exactly as the search strings spell them.
std::vector<DumpedObject> parse_dump(const std::string& text) {
    std::vector<DumpedObject> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // A last line without a newline gives npos; the substr above has then taken the rest of
        // the text, and moving start to the end stops the loop.
        start = end == std::string::npos ? text.size() : end + 1;
        DumpedObject o;
        // 8 is the length of "level": with its quotes and colon, so atoi starts at the first
        // digit.
        o.level = std::atoi(line.c_str() + line.find("\"level\":") + 8);
        o.kind = string_field(line, "kind");
        // Base 16 accepts the 0x prefix, so the string 0x0003 becomes 3 and can be compared with
        // Feature::type.
        o.type =
            static_cast<unsigned>(std::strtoul(string_field(line, "type").c_str(), nullptr, 16));
        o.label = string_field(line, "label");
        // 12 characters make up "vertices":[ and v lands on the bracket of the first pair. For an
        // empty list it lands on the closing bracket and the loop does not run.
        std::size_t v = line.find("\"vertices\":[") + 12;
        while (line[v] == '[' || line[v] == ',') {
            if (line[v] == ',') {
                ++v;
            }
            double lat = 0, lon = 0;
            int used = 0;
            // %n stores how many characters the pair took, 11 for [55.0,37.0], so v moves on to
            // the comma before the next pair or to the bracket that ends the list.
            std::sscanf(line.c_str() + v, "[%lf,%lf]%n", &lat, &lon, &used);
            o.vertices.emplace_back(lat, lon);
            v += static_cast<std::size_t>(used);
        }
        out.push_back(std::move(o));
    }
    return out;
}

// Returns -1 for a missing key, so an absent counter cannot pass for a count of zero. The 3 skips
// the key's two quotes and the colon; atol stops at the first character that is no digit.
long json_number(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atol(json.c_str() + at + key.size() + 3);
}

// The text a detailed view shows: the overview markers read as spaces.
std::string detailed_text(std::u16string label) {
    for (char16_t& c : label) {
        if (c == 0x1E || c == 0x1F) {
            c = u' ';
        }
    }
    // UTF-8 is the form the dump's labels are compared in.
    return platform::to_utf8(label);
}

// Compiling the extract is done once for the whole suite, and its results are shared through
// static pointers. The tests set what the programs say about the map (dump_, info_) against
// source_, which is read straight from the input, so expected values do not come from the map
// under test.
class CompiledExtract : public testing::Test {
  protected:
    // The map has to be compiled first, since dump and info both read it. A failed ASSERT returns
    // from here at once and leaves the later pointers null.
    static void SetUpTestSuite() {
        map_path_ = new std::string(temp_path("ostankino.trv"));
        int status = 0;
        // The tests that compile again and compare bytes pass this same date; change it in all of
        // them together.
        run(k_trvc + " --date 2013-11-09 " + k_extract + " -o " + *map_path_ + " 2>&1", status);
        ASSERT_EQ(status, 0);
        dump_ = new std::string(run(k_trvtool + " dump " + *map_path_, status));
        ASSERT_EQ(status, 0);
        info_ = new std::string(run(k_trvtool + " info " + *map_path_, status));
        ASSERT_EQ(status, 0);
        source_ = new SourceData;
        std::string error;
        ASSERT_TRUE(read_osm(k_extract, *source_, error, nullptr)) << error;
    }
    // Also works after a set-up that stopped early: map_path_ is set before the first assertion,
    // and deleting the pointers that are still null does nothing.
    static void TearDownTestSuite() {
        std::remove(map_path_->c_str());
        delete map_path_;
        delete dump_;
        delete info_;
        delete source_;
    }
    static std::string* map_path_;
    static std::string* dump_;
    static std::string* info_;
    static SourceData* source_;
};

std::string* CompiledExtract::map_path_ = nullptr;
std::string* CompiledExtract::dump_ = nullptr;
std::string* CompiledExtract::info_ = nullptr;
SourceData* CompiledExtract::source_ = nullptr;

// Looks up each labelled feature of the input by text and type among the finest level's objects,
// then compares positions. Text and type alone would not do, as several objects may share both.
TEST_F(CompiledExtract, EveryNamedStreetPlaceAndPoiIsThereWithItsTypeAndGeometry) {
    const std::vector<DumpedObject> objects = parse_dump(*dump_);
    // Levels are numbered from coarse to fine, so the highest number in the dump is the finest
    // one.
    const int finest = [&] {
        int l = 0;
        for (const DumpedObject& o : objects) {
            l = std::max(l, o.level);
        }
        return l;
    }();
    // One level unit of the finest level (bits 26) in degrees, with the
    // seventh decimal of the dump and the reader's single-precision scale.
    const double unit = 32 * 360.0 / 2147483648.0 + 2e-6;
    // The values point into objects, which must stay unchanged while this index is in use.
    // Polygons are left out because the loop below skips areas too.
    std::multimap<std::pair<std::string, unsigned>, const DumpedObject*> by_label;
    for (const DumpedObject& o : objects) {
        if (o.level == finest && o.kind != "polygon") {
            by_label.emplace(std::make_pair(o.label, o.type), &o);
        }
    }
    std::size_t checked = 0;
    for (const Feature& f : source_->features) {
        if (f.label.empty() || f.geometry == Geometry::area) {
            continue;
        }
        const std::string text = detailed_text(f.label);
        const auto [first, last] = by_label.equal_range({text, f.type});
        // A missing name ends the test here, while a geometry mismatch further down is reported
        // and the loop goes on to the next feature.
        ASSERT_NE(first, last) << "missing: " << text << " type " << std::hex << f.type;
        // Some object of that name and type lies on this feature: each of its
        // vertices within one level unit of one of the feature's vertices.
        bool found = false;
        // The comparison runs one way: stored vertices must lie near source vertices, but a source
        // vertex without a stored counterpart is accepted. An object that holds just a part of the
        // feature therefore still matches.
        for (auto it = first; it != last && !found; ++it) {
            bool all_close = true;
            for (const auto& [lat, lon] : it->second->vertices) {
                bool close = false;
                for (const MapPoint& p : f.points) {
                    // For example y = 2^28 gives 2^28 * 360 / 2^31 = 45 degrees.
                    const double plat = p.y * 360.0 / 2147483648.0;
                    const double plon = p.x * 360.0 / 2147483648.0;
                    close = close || (std::abs(plat - lat) <= unit && std::abs(plon - lon) <= unit);
                }
                all_close = all_close && close;
            }
            found = all_close;
        }
        EXPECT_TRUE(found) << "geometry of " << text << " is off";
        ++checked;
    }
    // Without this floor a reader that returned no labelled features would let the loop pass
    // without checking anything.
    EXPECT_GT(checked, 150u);  // the extract's named streets, places and POIs
}

TEST_F(CompiledExtract, CyrillicNamesKeepTheirText) {
    EXPECT_NE(dump_->find("\"label\":\"улица Академика Королёва\""), std::string::npos);
    EXPECT_NE(dump_->find("\"label\":\"Огородный проезд\""), std::string::npos);
}

// Works out the expected routing nodes from the input alone: a node counts when a road ends there
// or when roads pass through it at least twice.
TEST_F(CompiledExtract, RoadNodesAreTheJunctionsAndEndsOfTheInputRoads) {
    std::map<std::int64_t, int> uses;
    for (const Feature& f : source_->features) {
        if (f.road) {
            for (std::size_t i = 0; i < f.nodes.size(); ++i) {
                // An end weighs 2 and so reaches the threshold of 2 by itself. An inner node
                // weighs 1: used by one road it stays at 1 and is left out, shared by two roads it
                // reaches 1 + 1 = 2 and is a junction.
                uses[f.nodes[i]] += (i == 0 || i + 1 == f.nodes.size()) ? 2 : 1;
            }
        }
    }
    long junctions_and_ends = 0;
    for (const auto& [id, n] : uses) {
        junctions_and_ends += n >= 2 ? 1 : 0;
    }
    EXPECT_EQ(json_number(*info_, "road_nodes"), junctions_and_ends);
    // The fixed number catches a change in the reader that would shift both sides of the
    // comparison above alike.
    EXPECT_EQ(json_number(*info_, "road_nodes"), 645);
}

TEST_F(CompiledExtract, TurnRestrictionsOfTheInputAreWritten) {
    // 106 restriction relations; 26 name ways that are no roads of the
    // extract or do not end at their via node. only_ turns give one record
    // per other exit.
    EXPECT_EQ(source_->restrictions.size(), 106u);
    // The translation takes the node numbering as input, so the network has to be built first.
    const RoadNetwork network = number_road_nodes(*source_);
    RestrictionCount count;
    const auto records = translate_restrictions(*source_, network, count);
    EXPECT_EQ(count.used + count.skipped, 106u);
    // Compared with the number of records, not of relations, because one only_ relation can yield
    // several records.
    EXPECT_EQ(json_number(*info_, "restrictions"), static_cast<long>(records.size()));
}

TEST_F(CompiledExtract, SameInputGivesSameBytes) {
    const std::string again = temp_path("again.trv");
    int status = 0;
    run(k_trvc + " --date 2013-11-09 " + k_extract + " -o " + again + " 2>&1", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read_file(again), read_file(*map_path_));
    std::remove(again.c_str());
}

// Whatever stores the node locations, on however many cores the levels are
// built, the map is the same.
TEST_F(CompiledExtract, EveryNodeStoreAndCoreCountGiveTheSameBytes) {
    const std::string again = temp_path("store.trv");
    const std::string index_file = temp_path("nodes.idx");
    // Each entry varies the node store, the core count or both, while the date and the input stay
    // those of the shared map.
    const std::string stores[] = {"--node-index flex_mem",
                                  "--node-index sparse_file_array," + index_file, "-j 1",
                                  "-j 3 --node-index compact"};
    for (const std::string& options : stores) {
        int status = 0;
        run(k_trvc + " --date 2013-11-09 " + options + " " + k_extract + " -o " + again + " 2>&1",
            status);
        ASSERT_EQ(status, 0) << options;
        // EXPECT_TRUE on the comparison keeps a mismatch from printing two whole binary maps, as
        // EXPECT_EQ would; the options name the failing case instead.
        EXPECT_TRUE(read_file(again) == read_file(*map_path_)) << options;
    }
    int status = 0;
    run(k_trvc + " --node-index nonsense " + k_extract + " -o " + again + " 2>&1", status);
    // An unknown store counts as a usage error and gives 2, like the bad command lines in the last
    // test.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::remove(again.c_str());
    std::remove(index_file.c_str());
}

// A crossing of four roads that each end at the centre node.
constexpr const char* k_crossing = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6">
 <node id="1" lat="55.0000" lon="37.0000"/>
 <node id="2" lat="55.0010" lon="37.0000"/>
 <node id="3" lat="54.9990" lon="37.0000"/>
 <node id="4" lat="55.0000" lon="37.0010"/>
 <node id="5" lat="55.0000" lon="36.9990"/>
 <way id="10"><nd ref="2"/><nd ref="1"/><tag k="highway" v="residential"/><tag k="name" v="North"/></way>
 <way id="11"><nd ref="3"/><nd ref="1"/><tag k="highway" v="residential"/><tag k="name" v="South"/></way>
 <way id="12"><nd ref="4"/><nd ref="1"/><tag k="highway" v="primary"/><tag k="oneway" v="-1"/></way>
 <way id="13"><nd ref="5"/><nd ref="1"/><tag k="highway" v="residential"/></way>
 <relation id="20"><member type="way" ref="13" role="from"/><member type="node" ref="1" role="via"/>
  <member type="way" ref="10" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="no_left_turn"/></relation>
 <relation id="21"><member type="way" ref="11" role="from"/><member type="node" ref="1" role="via"/>
  <member type="way" ref="10" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="only_straight_on"/></relation>
 <relation id="22"><member type="way" ref="99" role="from"/><member type="node" ref="1" role="via"/>
  <member type="way" ref="10" role="to"/><tag k="type" v="restriction"/><tag k="restriction" v="no_u_turn"/></relation>
</osm>
)";

// Runs the small crossing above through both programs, where the expected nodes, restriction
// records and stored direction can be counted by hand.
TEST(Compile, OnlyTurnsForbidEveryOtherExitAndReversedOneWaysRunForward) {
    const std::string osm = temp_path("crossing.osm");
    const std::string trv = temp_path("crossing.trv");
    std::ofstream(osm) << k_crossing;
    int status = 0;
    run(k_trvc + " " + osm + " -o " + trv + " 2>&1", status);
    ASSERT_EQ(status, 0);
    const std::string info = run(k_trvtool + " info " + trv, status);
    // The centre and the four outer nodes are all road ends.
    EXPECT_EQ(json_number(info, "road_nodes"), 5);
    // no_left_turn: one record. only_straight_on from the south: west, back
    // south and east are forbidden; east is one-way away from the centre, so
    // it is an exit. The restriction with a missing way is skipped.
    EXPECT_EQ(json_number(info, "restrictions"), 4);
    const std::string dump = run(k_trvtool + " dump " + trv, status);
    // Way 12 is one-way against its drawing: stored from the centre eastwards.
    std::string road_line;
    // Several objects may carry type 0x0003; the last one with road data is kept. The slice starts
    // at the type field, so the searches below see just the fields that follow it.
    for (std::size_t at = dump.find("\"type\":\"0x0003\""); at != std::string::npos;
         at = dump.find("\"type\":\"0x0003\"", at + 1)) {
        const std::string line = dump.substr(at, dump.find('\n', at) - at);
        if (line.find("\"road\"") != std::string::npos) {
            road_line = line;
        }
    }
    ASSERT_FALSE(road_line.empty());
    EXPECT_NE(road_line.find("\"one_way\":true"), std::string::npos);
    // The way is drawn from longitude 37.0010 to 37.0000. Finding the centre's longitude first
    // shows that the vertices were stored in reverse, in the direction of travel.
    EXPECT_LT(road_line.find("37.0000"), road_line.find("37.0010"));
    std::remove(osm.c_str());
    std::remove(trv.c_str());
}

// Exit code 1 stands for input that cannot be read, 2 for a command line that is wrong: no
// arguments at all, or a date with month 13. The message must name the program.
TEST(Compile, UnreadableInputAndBadArgumentsFailWithAMessage) {
    struct Case {
        std::string arguments;
        int exit_code;
    };
    const Case cases[] = {
        {"/nonexistent/input.osm.pbf -o " + temp_path("x.trv"), 1},
        {"", 2},
        {"--date 2020-13-01 " + k_extract + " -o " + temp_path("x.trv"), 2},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string out = run(k_trvc + " " + c.arguments + " 2>&1", status);
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << c.arguments;
        EXPECT_NE(out.find("trvc"), std::string::npos) << c.arguments;
    }
}

}  // namespace
}  // namespace tarvo::trvc
