// Any bytes, cut at any block boundaries, through the NMEA parser's feed:
// the first bytes choose the block sizes and whether every talker is read
// (switched now and then on the way), the rest is the stream.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gps/nmea_parser.h"
#include "support/nmea_sink.h"

using tarvo::fuzz::fake_now;
using tarvo::fuzz::fake_ticks;
using tarvo::fuzz::NullTarget;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    // Four bytes of block sizes (1 to 256, repeated), the rest is the stream.
    // The lowest bit of the first starts with every talker read.
    const std::uint8_t* sizes = data;
    data += 4;
    size -= 4;
    NullTarget target;
    std::atomic<bool> all_talkers{(sizes[0] & 1) != 0};
    tarvo::gps::NmeaParser parser(target, &fake_ticks, &all_talkers);
    parser.reset();
    std::size_t at = 0;
    for (int block = 0; at < size; ++block) {
        const std::size_t want = static_cast<std::size_t>(sizes[block % 4]) + 1;
        const std::size_t length = want < size - at ? want : size - at;
        fake_now += sizes[(block + 1) % 4] * 40u;  // sometimes past the 6 s commit
        if (parser.feed(data + at, length) == tarvo::gps::FeedResult::failure) {
            parser.reset();
        }
        at += length;
        if (block % 7 == 0) {
            parser.feed(nullptr, 0);
        }
        if (block % 5 == 4 && (sizes[block % 4] & 0x80) != 0) {
            all_talkers = !all_talkers;
        }
    }
    return 0;
}
