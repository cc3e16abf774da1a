#pragma once

// What the .gdb tests share: a fresh home with its settings (the code page
// set to 1252), the messages shown, files written by our writer and read back
// into a store, and .gdb files built byte by byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_test.h"
#include "exchange/gdb_format.h"
#include "exchange/record_io.h"
#include "nav/waypoint_store.h"
#include "platform/file.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::exchange::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The start of a .gdb file: signature, a 'D' record of `version`, and the
// 'A' record, followed by the "MapSource" bytes when `tagged`.
inline Bytes gdb_header(std::uint16_t version, bool tagged = true) {
    const std::string_view signature{"MsRcf\0", 6};
    Bytes bytes(signature.begin(), signature.end());
    const auto record = [&bytes](char type, const Bytes& data) {
        const auto length = static_cast<std::uint32_t>(data.size());
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(length >> shift));
        }
        bytes.push_back(static_cast<std::uint8_t>(type));
        bytes.insert(bytes.end(), data.begin(), data.end());
    };
    record('D', {static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8)});
    const std::string_view creator{
        "\x58\x02KG\0Mar 19 2005\0"
        "21:10:29\0",
        26};
    record('A', Bytes(creator.begin(), creator.end()));
    if (tagged) {
        const std::string_view tag{"MapSource\0", 10};
        bytes.insert(bytes.end(), tag.begin(), tag.end());
    }
    return bytes;
}

inline void append_record(Bytes& bytes, char type, const Bytes& data) {
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    bytes.push_back(static_cast<std::uint8_t>(type));
    bytes.insert(bytes.end(), data.begin(), data.end());
}

class GdbTest : public ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        settings::set_dword(u"ExchangeCodePage", 1252);
    }

    // The store written by our writer into a new file; its bytes.
    Bytes export_store(const nav::WaypointStore& store, const std::string& name = "out.gdb") {
        platform::File file =
            platform::File::open(home.file16(name), platform::File::Mode::create_always);
        EXPECT_TRUE(file.is_open());
        EXPECT_TRUE(make_gdb_writer()->write(store, file));
        file.close();
        return read_file(home.file(name));
    }

    // The bytes read into `store`; the count the reader gave.
    static int import_bytes(const Bytes& bytes, nav::WaypointStore& store) {
        const platform::ByteView view(bytes.data(), bytes.size());
        int count = 0;
        make_gdb_reader(view)->read(store, count);
        return count;
    }

    nav::WaypointStore new_store() const { return nav::WaypointStore(home.file16("wpt.bin")); }
};

}  // namespace tarvo::exchange::test
