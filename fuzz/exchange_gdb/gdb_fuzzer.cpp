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
#include "nav/waypoint_store.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "settings/settings.h"

namespace {

std::string g_home;

void remove_home() {
    std::error_code ec;
    std::filesystem::remove_all(g_home, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "tarvo-gdb-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::abort();
    }
    g_home = folder;
    std::atexit(remove_home);
    ::setenv("TARVO_HOME", g_home.c_str(), 1);
    tarvo::platform::registry::use_database(tarvo::platform::from_utf8(g_home + "/registry.db"));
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
    tarvo::nav::WaypointStore store(tarvo::platform::from_utf8(g_home + "/Waypoints.bin"));
    int count = 0;
    tarvo::exchange::make_gdb_reader(bytes)->read(store, count);
    if (count < 0 ||
        static_cast<std::size_t>(count) !=
            static_cast<std::size_t>(std::distance(store.all().begin(), store.all().end()))) {
        std::abort();
    }
    return 0;
}
