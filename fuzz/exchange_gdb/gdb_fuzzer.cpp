// Any bytes offered as a .gdb file: detection, then reading into a fresh
// store. The reader must stay inside the bytes, and every waypoint it counts
// must be in the store.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "exchange/gdb_format.h"
#include "support/fuzz_home.h"
#include "nav/waypoint_store.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string& home = tarvo::fuzz::make_fuzz_home("tarvo-gdb-fuzz");
    tarvo::platform::registry::use_database(tarvo::platform::from_utf8(home + "/registry.db"));
    tarvo::settings::open_settings();
    tarvo::platform::set_message_handler(
        [](tarvo::platform::MessageKind, std::u16string_view) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tarvo::platform::ByteView bytes(data, size);
    if (!tarvo::exchange::detect_gdb(bytes)) {
        return 0;
    }
    tarvo::nav::WaypointStore store(
        tarvo::platform::from_utf8(tarvo::fuzz::fuzz_home_path() + "/Waypoints.bin"));
    int count = 0;
    tarvo::exchange::make_gdb_reader(bytes)->read(store, count);
    if (count < 0 ||
        static_cast<std::size_t>(count) !=
            static_cast<std::size_t>(std::distance(store.all().begin(), store.all().end()))) {
        std::abort();
    }
    return 0;
}
