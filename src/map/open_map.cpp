/*
 * Chooses a map format by content and builds the map over the bytes. open_map_file probes the
 * file, maps it and asks the detectors, while open_map_bytes joins at the detectors with storage
 * it was given. Both then move the storage into the format's factory and open the result; a
 * failure at any stage comes back as null.
 */
#include "map/open_map.h"

#include <utility>

#include "map/map_format.h"
#include "platform/file.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"

namespace tarvo::map {

namespace {

void report(std::uint32_t text_id, std::u16string_view path, int error) {
    platform::show_message(platform::MessageKind::error,
                           platform::format(platform::load_string(text_id), path, error));
}

void report(std::uint32_t text_id) {
    platform::show_message(platform::MessageKind::error, platform::load_string(text_id));
}

// The first match wins, so if two detectors accept the same bytes, the format nearer the head of
// the list is taken. A record without a detector is passed over.
const MapFormat* format_of(platform::ByteView bytes) {
    for (const MapFormat* f = first_map_format(); f != nullptr; f = f->next) {
        if (f->detector != nullptr && f->detector(bytes, bytes.size())) {
            return f;
        }
    }
    return nullptr;
}

MapFilePtr create_and_open(const MapFormat& format, std::u16string_view path, MapStorage storage) {
    MapFilePtr map = format.factory(path, std::move(storage));
    // A map whose open fails is destroyed on return. No message is shown here, whatever the caller
    // asked for.
    if (!map || !map->open()) {
        return nullptr;
    }
    return map;
}

}  // namespace

MapFilePtr open_map_file(std::u16string_view path, Reporting reporting) {
    const bool reports = reporting == Reporting::on;
    {
        // Opening first tells a file that cannot be opened (2001) from one
        // whose contents cannot be mapped (2002).
        const platform::File probe = platform::File::open(path, platform::File::Mode::read_only);
        if (!probe.is_open()) {
            if (reports) {
                report(k_text_cannot_open, path, probe.error());
            }
            return nullptr;
        }
    }
    // The probe has gone out of scope by now. The file can still disappear between the two
    // openings, so the mapping needs its own check.
    platform::FileMapping mapping = platform::FileMapping::open(path);
    if (!mapping.is_open()) {
        if (reports) {
            report(k_text_cannot_read, path, mapping.error());
        }
        return nullptr;
    }
    const MapFormat* format = format_of(mapping.view());
    if (format == nullptr) {
        if (reports) {
            report(k_text_unsupported);
        }
        return nullptr;
    }
    // The mapping is moved only after detection, because format_of reads through its view.
    return create_and_open(*format, path, MapStorage::from_mapping(std::move(mapping)));
}

MapFilePtr open_map_bytes(std::u16string_view path, MapStorage storage) {
    const MapFormat* format = format_of(storage.view());
    if (format == nullptr) {
        return nullptr;
    }
    return create_and_open(*format, path, std::move(storage));
}

std::unique_ptr<MapFileProxy> open_map(std::u16string_view path, Reporting reporting) {
    MapFilePtr map = open_map_file(path, reporting);
    if (!map) {
        return nullptr;
    }
    // The inner map is already open here, and a failed opening has given null rather than a proxy
    // with nothing inside.
    return std::make_unique<MapFileProxy>(path, std::move(map));
}

}  // namespace tarvo::map
