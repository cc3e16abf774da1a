// Any bytes offered as a .gdb file: detection, then reading into a fresh
// store. The reader must stay inside the bytes, and every waypoint it counts
// must be in the store.

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "exchange/gdb_format.h"
#include "nav/waypoint_store.h"
#include "settings/settings.h"
#include "support/exchange_home.h"

namespace {

std::u16string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = tarvo::fuzz::make_exchange_home("tarvo-gdb-fuzz");
    tarvo::settings::open_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tarvo::platform::ByteView bytes(data, size);
    if (!tarvo::exchange::detect_gdb(bytes)) {
        return 0;
    }
    tarvo::nav::WaypointStore store(g_folder + u"/Waypoints.bin");
    int count = 0;
    tarvo::exchange::make_gdb_reader(bytes)->read(store, count);
    if (count < 0 ||
        static_cast<std::size_t>(count) !=
            static_cast<std::size_t>(std::distance(store.all().begin(), store.all().end()))) {
        std::abort();
    }
    return 0;
}
