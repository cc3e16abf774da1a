// Any bytes as a trvtool route --pairs file: either every line is a trip of
// two positions within range, or the list is empty and names a bad line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "trvtool/route_pairs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tarvo::trvtool::TripList list = tarvo::trvtool::read_trips(text);
    if (list.bad_line != 0 && !list.trips.empty()) {
        std::abort();
    }
    for (const tarvo::trvtool::Trip& trip : list.trips) {
        for (const tarvo::tools::LatLon& at : {trip.from, trip.to}) {
            if (!(std::fabs(at.latitude) <= 90) || !(std::fabs(at.longitude) <= 180)) {
                std::abort();
            }
        }
    }
    return 0;
}
