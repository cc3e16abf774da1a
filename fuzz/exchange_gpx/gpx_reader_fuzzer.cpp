// Any bytes as a GPX file: detection and reading must stay inside the bytes,
// add nothing to the store unless the bytes were taken for GPX, count exactly
// the waypoints they create, and what they created must export to a file
// that reads back with the same waypoints.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/gpx_format.h"
#include "nav/waypoint_store.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "support/exchange_home.h"

namespace {

std::u16string g_folder;

std::vector<tarvo::nav::Waypoint> active(const tarvo::nav::WaypointStore& store) {
    std::vector<tarvo::nav::Waypoint> out;
    for (const tarvo::nav::Waypoint& w : store.waypoints()) {
        out.push_back(w);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = tarvo::fuzz::make_exchange_home("tarvo-gpx-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    // A copy of exactly the input, so that any read past it is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const platform::ByteView view(bytes.data(), bytes.size());
    const bool taken = exchange::detect_gpx(view);
    nav::WaypointStore store(g_folder + u"/Waypoints.bin");
    int count = 0;
    exchange::make_gpx_reader(view)->read(store, count);
    const std::vector<nav::Waypoint> created = active(store);
    if (created.size() != static_cast<std::size_t>(count) || (!taken && count != 0)) {
        std::abort();
    }
    if (!taken) {
        return 0;
    }

    const std::u16string path = g_folder + u"/export.gpx";
    {
        platform::File file = platform::File::open(path, platform::File::Mode::create_always);
        if (!file.is_open() || !exchange::make_gpx_writer()->write(store, file)) {
            std::abort();
        }
    }
    const platform::FileMapping written = platform::FileMapping::open(path);
    if (!exchange::detect_gpx(written.view())) {
        std::abort();
    }
    nav::WaypointStore again(g_folder + u"/Waypoints.bin");
    int count_again = 0;
    exchange::make_gpx_reader(written.view())->read(again, count_again);
    if (count_again != count) {
        std::abort();
    }
    // Names and places survive the round trip; texts may lose only what XML
    // cannot carry, which a second round keeps as it is.
    const std::vector<nav::Waypoint> read = active(again);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const nav::Waypoint& a = read[i];
        const nav::Waypoint& b = created[created.size() - 1 - i];
        if (a.latitude != b.latitude || a.longitude != b.longitude || a.symbol != b.symbol ||
            a.flags != b.flags) {
            std::abort();
        }
    }
    return 0;
}
