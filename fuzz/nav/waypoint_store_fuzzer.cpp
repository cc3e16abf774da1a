// Any bytes as "Waypoints.bin": the reader must take what lies inside the
// file and nothing beyond it, and what it took must write back unchanged.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/fuzz_home.h"
#include "nav/waypoint_file.h"
#include "nav/waypoint_store.h"
#include "platform/text.h"
#include "platform/user_messages.h"

namespace {

std::string g_store_path;

std::vector<std::uint8_t> encode_all(const std::vector<tarvo::nav::Waypoint>& records) {
    std::vector<std::uint8_t> bytes = tarvo::nav::encode_waypoint_header();
    for (const tarvo::nav::Waypoint& w : records) {
        const std::vector<std::uint8_t> r = tarvo::nav::encode_waypoint_record(w);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_store_path = tarvo::fuzz::make_fuzz_home("tarvo-wpt-fuzz") + "/Waypoints.bin";
    tarvo::platform::set_message_handler(
        [](tarvo::platform::MessageKind, std::u16string_view) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tarvo::nav::WaypointFileContents;
    const WaypointFileContents contents =
        tarvo::nav::read_waypoint_file(tarvo::platform::ByteView(data, size));
    if (contents.status == WaypointFileContents::Status::damaged && !contents.records.empty()) {
        std::abort();
    }
    // What was read writes back to bytes that read back the same.
    const std::vector<std::uint8_t> written = encode_all(contents.records);
    const WaypointFileContents again =
        tarvo::nav::read_waypoint_file(tarvo::platform::ByteView(written.data(), written.size()));
    if (again.status != WaypointFileContents::Status::complete ||
        encode_all(again.records) != written) {
        std::abort();
    }

    // The whole load, through the mapping of a real file.
    if (std::FILE* f = std::fopen(g_store_path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        tarvo::nav::WaypointStore store(tarvo::platform::from_utf8(g_store_path));
        store.loadWaypoints();
        std::size_t count = 0;
        for (const tarvo::nav::Waypoint& w : store.all()) {
            (void)w;
            ++count;
        }
        if (count != contents.records.size()) {
            std::abort();
        }
    }
    return 0;
}
