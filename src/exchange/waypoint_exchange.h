#pragma once

// Waypoint exchange with MapSource files and GPX: a reader creates waypoints
// from a file's bytes, a writer writes the store into a new file, and two
// lists name the formats in the order they are offered and tried (.mps,
// .gdb, then .gpx). A format is recognised by the content alone.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/file_mapping.h"

namespace tarvo::nav {
class WaypointStore;
}

namespace tarvo::exchange {

class WaypointReader {
  public:
    virtual ~WaypointReader() = default;
    // Creates a waypoint in the store for every waypoint record of the file,
    // adding 1 to `count` for each. Messages about the file go to the user.
    virtual void read(nav::WaypointStore& store, int& count) = 0;
};

class WaypointWriter {
  public:
    virtual ~WaypointWriter() = default;
    // Writes the store's waypoints into `file` (created and empty); false
    // when a write came up short.
    virtual bool write(const nav::WaypointStore& store, platform::File& file) = 0;
};

struct ExchangeFormat {
    std::uint32_t name_text_id = 0;  // the file type's name in the file dialogs
    std::u16string_view pattern;     // "*.gdb"
    std::u16string_view extension;   // "gdb", without the dot
    // Importers: whether the bytes are a file of this format, and a reader
    // over them (the bytes outlive the reader).
    bool (*detect)(platform::ByteView bytes) = nullptr;
    std::unique_ptr<WaypointReader> (*create_reader)(platform::ByteView bytes) = nullptr;
    // Exporters: a writer.
    std::unique_ptr<WaypointWriter> (*create_writer)() = nullptr;
};

const std::vector<ExchangeFormat>& importers();
const std::vector<ExchangeFormat>& exporters();

// The first importer that recognises the bytes, or null.
const ExchangeFormat* detect_format(platform::ByteView bytes);

}  // namespace tarvo::exchange
