#pragma once

// What the GPX tests share: a fresh home with its settings, the messages
// shown, a store written by our writer and files read into a store.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/exchange_test.h"
#include "exchange/gpx_format.h"
#include "nav/waypoint_store.h"
#include "platform/file.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::exchange::test {

inline std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class GpxTest : public ExchangeTest {
  protected:
    // The store written by our writer into `name` in the home; its path.
    std::string export_store(const nav::WaypointStore& store, const std::string& name = "out.gpx") {
        platform::File file =
            platform::File::open(home.file16(name), platform::File::Mode::create_always);
        EXPECT_TRUE(file.is_open());
        EXPECT_TRUE(make_gpx_writer()->write(store, file));
        file.close();
        return home.file(name);
    }

    // The text read into `store` as the import does: detected first; the
    // count the reader gave, -1 when the text was not taken for GPX.
    static int import_text(const std::string& text, nav::WaypointStore& store) {
        const platform::ByteView view(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      text.size());
        if (!detect_gpx(view)) {
            return -1;
        }
        int count = 0;
        make_gpx_reader(view)->read(store, count);
        return count;
    }

    nav::WaypointStore new_store() const { return nav::WaypointStore(home.file16("wpt.bin")); }

    // The active waypoints from the head on.
    static std::vector<nav::Waypoint> listed(const nav::WaypointStore& store) {
        std::vector<nav::Waypoint> out;
        for (const nav::Waypoint& w : store.waypoints()) {
            out.push_back(w);
        }
        return out;
    }
};

}  // namespace tarvo::exchange::test
