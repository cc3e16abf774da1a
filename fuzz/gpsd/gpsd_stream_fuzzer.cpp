// What a gpsd daemon (or whatever answers on its port) sends, cut at any
// block boundaries, through the report filter and on into the NMEA parser;
// and the same bytes as a gpsd:// binding. The filter must never let a
// report line through, whatever the cuts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "gps/nmea_parser.h"
#include "platform/gpsd_stream.h"
#include "support/nmea_sink.h"

using tarvo::fuzz::fake_now;
using tarvo::fuzz::fake_ticks;
using tarvo::fuzz::NullTarget;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto address = tarvo::platform::parse_gpsd_address(text)) {
        // What parses prints back as a binding that parses the same.
        const auto again = tarvo::platform::parse_gpsd_address(address->text());
        if (!again || again->host != address->host || again->port != address->port) {
            std::abort();
        }
    }
    if (size < 2) {
        return 0;
    }
    const std::uint8_t cut = data[0];
    data += 1;
    size -= 1;
    tarvo::platform::GpsdReportFilter filter;
    std::vector<std::uint8_t> whole;
    NullTarget target;
    tarvo::gps::NmeaParser parser(target, &fake_ticks);
    parser.reset();
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min<std::size_t>(cut % 97 + 1, size - at);
        std::vector<std::uint8_t> out;
        filter.take(data + at, length, out);
        whole.insert(whole.end(), out.begin(), out.end());
        fake_now += 100;
        if (!out.empty() &&
            parser.feed(out.data(), out.size()) == tarvo::gps::FeedResult::failure) {
            parser.reset();
        }
        at += length;
    }
    // No line of what went through starts a report.
    bool line_start = true;
    for (const std::uint8_t b : whole) {
        if (line_start && b == '{') {
            std::abort();
        }
        line_start = b == '\n';
    }
    return 0;
}
