/*
 * Drives a simulated receiver along a road route and prints what it would send. The route comes
 * from the map as a polyline, which is walked in steps of one second's travel; each step fills a
 * Fix, and write_second turns it into a group of sentences. At the end a few standing fixes are
 * printed at the goal. Nothing here waits for real time: the timestamps advance by a second per
 * fix while the output is written as fast as it is taken.
 */
#include "simulate_command.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "map/map_units.h"
#include "map/open_map.h"
#include "map/trv_map.h"
#include "nav/geodesy.h"
#include "platform/text.h"

namespace tarvo::nmea_tool {

namespace {

// A knot is 1.852 km/h, so 50 km/h is printed as 27.0.
constexpr double k_knots_per_kmh = 1.0 / 1.852;
// A few seconds standing still at the goal, so a listener sees the arrival.
constexpr int k_seconds_at_goal = 5;

// A fixed sky: eight satellites spread around the receiver.
struct Satellite {
    int prn, elevation, azimuth, snr;
};
constexpr Satellite k_sky[] = {
    {2, 65, 40, 45},   {5, 40, 110, 42},  {9, 25, 200, 38}, {12, 55, 290, 44},
    {15, 15, 330, 30}, {21, 35, 160, 40}, {24, 10, 70, 28}, {29, 48, 250, 41},
};

// The sentence with its leading "$", checksum and line end.
std::string sentence(const std::string& body) {
    // The checksum is the XOR of the characters between "$" and "*", which is why the body comes
    // in without either. For a body "AB" it is 0x41 ^ 0x42 = 0x03, giving "*03". XOR of bytes
    // stays within two hex digits, so the tail fits its buffer.
    unsigned sum = 0;
    for (const char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// Degrees and minutes run together, followed by the hemisphere letter in place of a sign: latitude
// 48.5 gives "4830.0000,N" and longitude -3.25 gives "00315.0000,W". Latitude has two degree
// digits and longitude three; the zero padding keeps two digits before the decimal point of the
// minutes. Zero counts as N or E.
std::string nmea_angle(double degrees, bool latitude) {
    const double a = std::fabs(degrees);
    const int whole = static_cast<int>(a);
    const double minutes = (a - whole) * 60.0;
    char text[32];
    std::snprintf(text, sizeof text, latitude ? "%02d%07.4f,%c" : "%03d%07.4f,%c", whole, minutes,
                  latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E'));
    return text;
}

// Speed stays in km/h here and becomes knots only when the sentence is written.
struct Fix {
    double latitude, longitude, course, speed_kmh;
    std::time_t time;
};

// The sentences of one second share one time and position, and are collected in a single string
// before being written.
void write_second(const Fix& fix) {
    std::tm utc{};
    ::gmtime_r(&fix.time, &utc);
    char hms[40], dmy[40];
    std::snprintf(hms, sizeof hms, "%02d%02d%02d.00", utc.tm_hour, utc.tm_min, utc.tm_sec);
    // tm_mon counts from 0 and tm_year from 1900, so the year 2024 is held as 124 and printed as
    // 24.
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    const std::string lat = nmea_angle(fix.latitude, true);
    const std::string lon = nmea_angle(fix.longitude, false);
    char buf[256];
    std::string out;
    std::snprintf(buf, sizeof buf, "GPRMC,%s,A,%s,%s,%.1f,%.1f,%s,,,A", hms, lat.c_str(),
                  lon.c_str(), fix.speed_kmh * k_knots_per_kmh, fix.course, dmy);
    out += sentence(buf);
    // The satellite count 08 is literal text and has to match the number of entries in k_sky.
    std::snprintf(buf, sizeof buf, "GPGGA,%s,%s,%s,1,08,0.9,152.0,M,14.0,M,,", hms, lat.c_str(),
                  lon.c_str());
    out += sentence(buf);
    std::string gsa = "GPGSA,A,3";
    for (const Satellite& s : k_sky) {
        gsa += "," + std::to_string(s.prn);
    }
    // GSA has twelve satellite slots. Eight are filled from k_sky, and the first four of these
    // commas leave the rest empty; the fifth begins the dilution values. A change to the size of
    // k_sky needs a matching change here.
    out += sentence(gsa + ",,,,,1.6,0.9,1.3");
    constexpr int k_per_sentence = 4;
    constexpr int k_count = static_cast<int>(std::size(k_sky));
    // Four satellites fit in a GSV sentence, and each sentence tells the total and its own number
    // counted from 1. Eight satellites give (8 + 3) / 4 = 2 sentences; the rounding up makes room
    // for a last one that is partly filled.
    for (int part = 0; part * k_per_sentence < k_count; ++part) {
        std::snprintf(buf, sizeof buf, "GPGSV,%d,%d,%02d",
                      (k_count + k_per_sentence - 1) / k_per_sentence, part + 1, k_count);
        std::string gsv = buf;
        for (int i = part * k_per_sentence; i < std::min(k_count, (part + 1) * k_per_sentence);
             ++i) {
            std::snprintf(buf, sizeof buf, ",%02d,%02d,%03d,%02d", k_sky[i].prn, k_sky[i].elevation,
                          k_sky[i].azimuth, k_sky[i].snr);
            gsv += buf;
        }
        out += sentence(gsv);
    }
    std::fputs(out.c_str(), stdout);
}

// The geodesy functions take longitude before latitude, the reverse of the member order in
// Position, and work in float.
float distance(const Position& a, const Position& b) {
    return nav::geoDistance(static_cast<float>(a.longitude), static_cast<float>(a.latitude),
                            static_cast<float>(b.longitude), static_cast<float>(b.latitude));
}

}  // namespace

int run_simulate(const std::string& map_path, Position from, Position to, double speed_kmh) {
    map::MapFilePtr file = map::open_map_file(platform::from_utf8(map_path), map::Reporting::off);
    // The cast gives null both for a null file and for a map of another kind, so one test covers
    // both. The pointer borrows from `file`, which has to stay alive while the route is searched.
    auto* trv = dynamic_cast<map::TrvMap*>(file.get());
    if (trv == nullptr) {
        std::fprintf(stderr, "tarvo-nmea: %s is no map file\n", map_path.c_str());
        return 1;
    }
    std::vector<map::MapPoint> route;
    const map::MapPoint start{map::degrees_to_map(from.longitude),
                              map::degrees_to_map(from.latitude)};
    const map::MapPoint goal{map::degrees_to_map(to.longitude), map::degrees_to_map(to.latitude)};
    if (!trv->find_route(start, goal, route) || route.empty()) {
        std::fputs("tarvo-nmea: no road route between the two positions\n", stderr);
        return 1;
    }
    std::vector<Position> points;
    // Map points hold longitude in x and latitude in y, so the two change places on the way back
    // to Position.
    for (const map::MapPoint& p : route) {
        points.push_back({map::map_to_degrees(p.y), map::map_to_degrees(p.x)});
    }

    const double metres_per_second = speed_kmh / 3.6;
    std::time_t now = std::time(nullptr);
    Fix fix{points.front().latitude, points.front().longitude, 0, speed_kmh, now};
    // Walk the polyline one second's distance at a time.
    std::size_t segment = 0;
    double along = 0;  // metres into the current segment
    // Distance left over at the end of a segment is carried into the next, so corners do not
    // disturb the spacing. At 36 km/h a step is 10 m: a 25 m segment gets fixes at 0, 10 and 20 m,
    // and the next one starts at 30 - 25 = 5 m. Segments shorter than a step may get no fix, and
    // those of zero length are passed over at once. A route of one point skips the loop.
    while (segment + 1 < points.size()) {
        const Position& a = points[segment];
        const Position& b = points[segment + 1];
        const double length = distance(a, b);
        if (along >= length) {
            along -= length;
            ++segment;
            continue;
        }
        const double t = length > 0 ? along / length : 0;
        fix.latitude = a.latitude + (b.latitude - a.latitude) * t;
        fix.longitude = a.longitude + (b.longitude - a.longitude) * t;
        fix.course =
            nav::geoBearing(static_cast<float>(a.longitude), static_cast<float>(a.latitude),
                            static_cast<float>(b.longitude), static_cast<float>(b.latitude));
        write_second(fix);
        ++fix.time;
        along += metres_per_second;
    }
    // The walk seldom stops exactly on the last point, so the position is set to it here. The
    // course keeps its last value while the speed drops to zero.
    fix.latitude = points.back().latitude;
    fix.longitude = points.back().longitude;
    fix.speed_kmh = 0;
    for (int i = 0; i < k_seconds_at_goal; ++i) {
        write_second(fix);
        ++fix.time;
    }
    return 0;
}

}  // namespace tarvo::nmea_tool
