#include "map/map_format.h"

#include <memory>

#include "map/trv_map.h"

namespace tarvo::map {

namespace {

MapFilePtr make_trv_map(std::u16string_view path, MapStorage storage) {
    return std::make_unique<TrvMap>(path, std::move(storage));
}

MapFormat own_format = {
    nullptr, k_text_own_format, u"*.trv", u"trv", false, &make_trv_map, &TrvMap::detect,
};

// The list with the own format in it. Registering through here puts the own
// format first even when another part's static records start earlier.
MapFormat*& list_head() {
    static MapFormat* head = [] {
        own_format.next = nullptr;
        return &own_format;
    }();
    return head;
}

}  // namespace

void register_map_format(MapFormat& format) {
    MapFormat*& head = list_head();
    format.next = head;
    head = &format;
}

const MapFormat* first_map_format() {
    return list_head();
}

}  // namespace tarvo::map
