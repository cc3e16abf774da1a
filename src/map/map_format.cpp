#include "map/map_format.h"

#include <memory>

#include "map/trv_map.h"
#include "platform/format.h"
#include "platform/resources/strings.h"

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

std::vector<FileFilter> open_dialog_filters() {
    std::vector<FileFilter> filters;
    FileFilter all{platform::load_string(k_text_all_formats), {}};
    for (const MapFormat* f = first_map_format(); f != nullptr; f = f->next) {
        if (f->hidden || f->filter == nullptr) {
            continue;
        }
        if (!all.pattern.empty()) {
            all.pattern += u';';
        }
        all.pattern += f->filter;
    }
    filters.push_back(std::move(all));
    for (const MapFormat* f = first_map_format(); f != nullptr; f = f->next) {
        if (f->hidden || f->filter == nullptr || f->extension == nullptr) {
            continue;
        }
        const std::u16string name =
            f->name_text != 0 ? platform::load_string(f->name_text) : std::u16string();
        filters.push_back({platform::format(u"%s (%s)", name, f->filter), f->filter});
    }
    return filters;
}

}  // namespace tarvo::map
