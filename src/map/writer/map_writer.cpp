/*
 * Collects levels, subdivisions and objects as they are given and turns them into the bytes of a
 * file in write(). Adding checks little beyond the level and subdivision indices; the limits of
 * the format are tested in write(), which stops at the first step that fails. All intermediate
 * results are local to write(), so the stored input stays unchanged and later additions are picked
 * up by the next call. save_map_file is separate and only puts finished bytes on disk.
 */
#include "map/writer/map_writer.h"

#include <algorithm>
#include <cstdio>

#include "map/writer/bit_writer.h"
#include "map/writer/detail/file_image.h"
#include "map/writer/detail/object_stream.h"
#include "map/writer/detail/placed_data.h"
#include "map/writer/detail/prepared_map.h"
#include "map/writer/detail/restriction_list.h"

namespace tarvo::map::writer {
namespace {

constexpr std::size_t k_max_label = 255;

// The bytes stay empty, so a failed result never carries part of a file.
WriteResult failed(WriteError error) {
    return {false, error, write_error_text(error), {}};
}

}  // namespace

MapWriter::MapWriter(MapInfo info, WriterOptions options)
    : info_(std::move(info)), options_(options) {}

// Out of range values are clamped, not refused: 0 becomes 1 and 40 becomes 31, which keeps the
// rounding shift of 31 − bits between 0 and 30. The level added last counts as the finest.
std::uint32_t MapWriter::add_level(int bits) {
    levels_.push_back({std::clamp(bits, 1, 31), {}});
    return static_cast<std::uint32_t>(levels_.size() - 1);
}

std::uint32_t MapWriter::add_subdivision(std::uint32_t level) {
    // at() throws std::out_of_range for an unknown level, so the plain index below needs no check
    // of its own.
    levels_.at(level).subdivisions.emplace_back();
    return static_cast<std::uint32_t>(levels_[level].subdivisions.size() - 1);
}

ObjectRef MapWriter::add_object(std::uint32_t level, std::uint32_t subdivision, MapObject object) {
    auto& list = levels_.at(level).subdivisions.at(subdivision);
    // Labels that differ only after the first 255 symbols become equal here.
    if (object.label.size() > k_max_label) {
        object.label.resize(k_max_label);
    }
    list.push_back(std::move(object));
    return {level, subdivision, static_cast<std::uint32_t>(list.size() - 1)};
}

ObjectRef MapWriter::add_point(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                               std::u16string label, MapPoint at) {
    return add_object(level, subdivision, {ObjectKind::point, type, std::move(label), {at}, {}});
}

ObjectRef MapWriter::add_polyline(std::uint32_t level, std::uint32_t subdivision,
                                  std::uint16_t type, std::u16string label,
                                  std::vector<MapPoint> vertices) {
    return add_object(level, subdivision,
                      {ObjectKind::polyline, type, std::move(label), std::move(vertices), {}});
}

ObjectRef MapWriter::add_polygon(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                                 std::u16string label, std::vector<MapPoint> vertices) {
    return add_object(level, subdivision,
                      {ObjectKind::polygon, type, std::move(label), std::move(vertices), {}});
}

// Stored as a polyline with road data. That data is used only if the level is the finest one when
// write() runs and the road node count is not 0.
ObjectRef MapWriter::add_road(std::uint32_t level, std::uint32_t subdivision, std::uint16_t type,
                              std::u16string label, std::vector<MapPoint> vertices, RoadData road) {
    return add_object(
        level, subdivision,
        {ObjectKind::polyline, type, std::move(label), std::move(vertices), std::move(road)});
}

// Nothing is checked yet, so the roads and the node count may still be set afterwards; write()
// fails if they do not fit.
void MapWriter::add_restriction(const TurnRestriction& restriction) {
    restrictions_.push_back(restriction);
}

std::size_t MapWriter::object_count() const {
    std::size_t n = 0;
    for (const Level& level : levels_) {
        for (const auto& sub : level.subdivisions) {
            n += sub.size();
        }
    }
    return n;
}

WriteResult MapWriter::write() const {
    // Prepare: the objects in level units, checked against what the format holds.
    detail::PreparedMap map;
    if (const WriteError e = detail::prepare_map(levels_, node_count_, options_.threads, map);
        e != WriteError::none) {
        return failed(e);
    }
    // Plan the prefix codes from the values the objects and labels use.
    map.labels.decide(options_.share_from_uses);
    // Sharing has to be decided before this step, because the symbols of a shared label are
    // counted once for the area.
    detail::Codes codes;
    if (const WriteError e = detail::plan_codes(map, options_.code_length_limit, codes);
        e != WriteError::none) {
        return failed(e);
    }
    // Place the data: shared labels, objects, then the turn restrictions,
    // which point at road objects by file offset.
    const BitWriter label_area = detail::lay_out_label_area(map, codes);
    detail::PlacedData objects;
    // Needs the label area laid out first, which gives the map its label offsets and reference
    // width.
    if (const WriteError e = detail::place_objects(map, codes, options_.threads, objects);
        e != WriteError::none) {
        return failed(e);
    }
    const std::vector<std::uint8_t> code_section = detail::serialize_codes(codes);
    detail::FileLayout layout =
        detail::plan_sections(code_section.size(), map, objects, label_area.byte_size());
    detail::RestrictionList restrictions;
    // Restrictions hold offsets from the start of the file, so the layout must have fixed where
    // the object data begins.
    if (const WriteError e = detail::encode_restrictions(restrictions_, map, objects,
                                                         layout.object_data, restrictions);
        e != WriteError::none) {
        return failed(e);
    }
    // The restrictions are the last section, and their size was not known when the sections were
    // planned, so the total is completed here.
    layout.total = layout.restrictions + restrictions.stream.byte_size();
    // Runs once the total is set and before any bytes of the file are built.
    if (const WriteError e = detail::check_offsets(layout, objects); e != WriteError::none) {
        return failed(e);
    }
    // Write the header and the sections.
    WriteResult result;
    result.ok = true;
    result.bytes =
        detail::write_file(info_, map, layout, {code_section, objects, label_area, restrictions});
    return result;
}

bool save_map_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Written beside the target and renamed, so a failed run never leaves a
    // truncated map where a good one was.
    const std::string temporary = path + ".part";
    // Binary mode keeps the bytes as they are on platforms that translate line ends. A leftover
    // temporary file is overwritten.
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes what is still buffered, so a full disk may show only here. It is done even
    // after a short write, to release the file before it is removed.
    const bool closed = std::fclose(file) == 0;
    // The rename is reached only after a complete write and close, so until then the target is
    // untouched. On any failure the temporary file is removed.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace tarvo::map::writer
