/*
 * Forwards each map call to an inner map that can be dropped and opened again while the callers
 * keep the same object. draw goes through reach_file, the one place where a missing inner map is
 * opened again; the other calls make do with what is there and otherwise give an empty result,
 * zero, false or the last bounds. still_whole can reset inner_, so after it gives false the inner
 * map must not be touched.
 */
#include "map/map_file_proxy.h"

#include <cerrno>
#include <utility>

#include "map/map_message.h"
#include "map/open_map.h"
#include "platform/file.h"
#include "util/file_helpers.h"

namespace tarvo::map {

MapFileProxy::MapFileProxy(std::u16string_view path, MapFilePtr inner)
    : MapFile(path, MapStorage()), inner_(std::move(inner)) {
    // Fills bounds_ at once, so that get_bounds has an answer even if the inner map is dropped
    // before anyone asks.
    if (inner_) {
        bounds_ = inner_->get_bounds();
    }
}

bool MapFileProxy::open() {
    return inner_ ? inner_->open() : false;
}

bool MapFileProxy::still_whole() {
    if (!inner_) {
        return false;
    }
    // A file cut short under its mapping (copied over in place) would fault
    // on the first read past its new end: the map is forgotten and reported
    // as damaged instead, and a later draw opens what is there now.
    const std::optional<std::uint64_t> now = platform::file_size(path());
    // A size that cannot be read passes as whole, which leaves a vanished file to reach_file and
    // its own message. A file that has grown passes too, since the mapped range still lies inside
    // it.
    if (!now || *now >= inner_->size()) {
        return true;
    }
    inner_.reset();
    show_map_message(k_text_map_damaged, path());
    return false;
}

bool MapFileProxy::reach_file() {
    if (inner_ && !still_whole()) {
        return false;
    }
    if (!util::file_exists(path())) {
        inner_.reset();
        const platform::File probe = platform::File::open(path(), platform::File::Mode::read_only);
        // If the probe opens after all, it has no error to give, and ENOENT fills the message.
        const int error = probe.is_open() ? ENOENT : probe.error();
        show_map_message(k_text_cannot_read, path(), error);
        return false;
    }
    if (!inner_) {
        // A failed attempt leaves inner_ null without a message box, and the next call tries
        // again.
        inner_ = open_map_file(path(), Reporting::off);
    }
    return inner_ != nullptr;
}

void MapFileProxy::draw(platform::DrawContext& dc, const MapRect& view, LabelCollector& labels) {
    if (reach_file()) {
        inner_->draw(dc, view, labels);
    }
}

LabelText MapFileProxy::get_label_text(ObjectKind kind, std::uint16_t type,
                                       std::uint32_t label_offset, const LabelOptions& options,
                                       std::u16string& text) {
    if (!still_whole()) {
        text.clear();
        return {};
    }
    return inner_->get_label_text(kind, type, label_offset, options, text);
}

MapRect MapFileProxy::get_bounds() {
    if (inner_) {
        bounds_ = inner_->get_bounds();
    }
    return bounds_;
}

int MapFileProxy::get_min_zoom() {
    return inner_ ? inner_->get_min_zoom() : 0;
}

int MapFileProxy::get_max_zoom() {
    return inner_ ? inner_->get_max_zoom() : 0;
}

std::u16string MapFileProxy::get_path() {
    return inner_ ? inner_->get_path() : path();
}

MapInfo MapFileProxy::get_info() {
    return still_whole() ? inner_->get_info() : MapInfo{};
}

bool MapFileProxy::find_route(MapPoint from, MapPoint to, std::vector<MapPoint>& route) {
    return still_whole() ? inner_->find_route(from, to, route) : false;
}

}  // namespace tarvo::map
