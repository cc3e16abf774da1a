// What GPX costs: detecting and reading a file of many waypoints (an import
// parses it twice, once to know it and once to read it), and one point of a
// recorded track, which a reader thread writes for every fix.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "exchange/gpx_document.h"
#include "exchange/gpx_format.h"
#include "gps/track/gpx_track_file.h"
#include "platform/text.h"

namespace {

using namespace tarvo;

// Times GPX import and track recording, each on data made here. The import benchmark builds a
// document of the wanted size once, then detects and reads the same bytes in every iteration. The
// track benchmark opens one file in a temporary folder, appends a fix per iteration, and closes
// the file before deleting it and its folder.
std::string many_waypoints(int count) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:gpxx=\"http://www.garmin.com/xmlschemas/GpxExtensions/v3\">\n";
    for (int i = 0; i < count; ++i) {
        // Starting from 100000 keeps six digits after the point without padding: waypoint 0 lies
        // at 55.100000 and waypoint 42 at 55.100042.
        text += "<wpt lat=\"55." + std::to_string(100000 + i) + "\" lon=\"37." +
                std::to_string(200000 + i) +
                "\"><ele>156.5</ele><time>2024-05-01T10:00:00Z</time><name>Точка " +
                std::to_string(i) +
                "</name><cmt>Красная площадь</cmt><desc>Élysée</desc><sym>Waypoint</sym>"
                "<extensions><gpxx:WaypointExtension><gpxx:Proximity>25</gpxx:Proximity>"
                "</gpxx:WaypointExtension></extensions></wpt>\n";
    }
    return text + "</gpx>\n";
}

void BM_DetectAndReadGpx(benchmark::State& state) {
    const std::string text = many_waypoints(static_cast<int>(state.range(0)));
    // A view over the string's own memory, so the text must outlive the loop and stay unchanged.
    const platform::ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(exchange::detect_gpx(bytes));
        benchmark::DoNotOptimize(exchange::read_gpx(bytes).waypoints.size());
    }
    // Each iteration counts the text once, though both calls are handed the whole of it.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DetectAndReadGpx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TrackPoint(benchmark::State& state) {
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char folder[] = "/tmp/tarvo-gpx-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/track.gpx";
    gps::GpxTrackFile track = gps::GpxTrackFile::create(platform::from_utf8(path), u"bench");
    gps::GpsFix fix;
    fix.latitude = 55.75f;
    fix.longitude = 37.61f;
    fix.time = 45413.5;
    fix.altitude = 150.0f;
    fix.speed = 60.0f;
    fix.course = 90.0f;
    fix.flags = gps::Position | gps::Time | gps::Altitude | gps::Speed | gps::Course;
    for (auto _ : state) {
        // Time is counted in days, so this moves the fix on by one second, as a receiver reporting
        // once a second would.
        fix.time += 1.0 / 86400.0;
        benchmark::DoNotOptimize(track.add(fix, false));
    }
    // Closed before the file is unlinked; rmdir then needs the folder to be empty.
    track.close();
    ::unlink(path.c_str());
    ::rmdir(folder);
}
BENCHMARK(BM_TrackPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
