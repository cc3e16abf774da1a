// Any bytes as a MapSource document: detection and reading must stay inside
// the bytes, count exactly the waypoints they create, and what they created
// must export to a document that reads back whole.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/mps_format.h"
#include "exchange/record_io.h"
#include "nav/waypoint_store.h"
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "support/exchange_home.h"

namespace {

std::u16string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = tarvo::fuzz::make_exchange_home("tarvo-mps-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    // A copy of exactly the input, so that any read past it is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const platform::ByteView view(bytes.data(), bytes.size());
    if (!exchange::detect_mps(view)) {
        return 0;
    }
    nav::WaypointStore store(g_folder + u"/Waypoints.bin");
    int count = 0;
    exchange::make_mps_reader(view)->read(store, count);
    std::size_t created = 0;
    for (const nav::Waypoint& w : store.all()) {
        (void)w;
        ++created;
    }
    if (created != static_cast<std::size_t>(count)) {
        std::abort();
    }

    const std::u16string path = g_folder + u"/export.mps";
    {
        platform::File file = platform::File::open(path, platform::File::Mode::create_always);
        if (!file.is_open() || !exchange::make_mps_writer()->write(store, file)) {
            std::abort();
        }
    }
    const platform::FileMapping written = platform::FileMapping::open(path);
    nav::WaypointStore again(g_folder + u"/Waypoints.bin");
    int count_again = 0;
    exchange::make_mps_reader(written.view())->read(again, count_again);
    if (static_cast<std::size_t>(count_again) != exchange::waypoints_to_export(store).size()) {
        std::abort();
    }
    return 0;
}
