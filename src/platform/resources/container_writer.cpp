/*
 * Turns a ResourceSet into the bytes of a container. write_container first encodes each resource
 * into a payload of its own, so that all sizes are known, then writes header, directory and
 * payloads front to back without patching anything afterwards. The encode functions put fields
 * down in the order in which the reader takes them, so a change of layout has to be made on both
 * sides together.
 */
#include "platform/resources/container_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/resources/container_format.h"

namespace tarvo::platform::resources {
namespace {

// Appends to one growing buffer. Wider numbers are built from single bytes, low byte first, so the
// output does not depend on the byte order of the building machine: u32 0x12345678 becomes 78 56
// 34 12.
class Writer {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    // The cast keeps the bit pattern: -1 is written as 0xFFFF and comes back as -1 when read as a
    // signed 16-bit value.
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // Texts longer than a u16 count can say are cut; no resource comes close.
    void text(std::u16string_view s) {
        const std::size_t length = std::min<std::size_t>(s.size(), 0xFFFF);
        u16(static_cast<std::uint16_t>(length));
        units(s.substr(0, length));
    }
    void units(std::u16string_view s) {
        for (const char16_t c : s) {
            u16(static_cast<std::uint16_t>(c));
        }
    }
    void rect(const DialogRect& r) {
        i16(r.x);
        i16(r.y);
        i16(r.cx);
        i16(r.cy);
    }
    void raw(const std::vector<std::uint8_t>& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }

    // Moves the buffer out, so this is the last call on a Writer.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// An item's popup list is written right after its text, and the popup flag alone tells the reader
// that a list follows; entries in popup are left out when is_popup is false. Popups must nest no
// deeper than k_max_menu_depth, or the reader rejects the container.
void write_menu_items(Writer& out, const std::vector<MenuItem>& items) {
    out.u16(static_cast<std::uint16_t>(items.size()));
    for (const MenuItem& item : items) {
        std::uint16_t flags = 0;
        flags |= item.is_popup ? menu_flags::popup : 0;
        flags |= item.separator ? menu_flags::separator : 0;
        flags |= item.grayed ? menu_flags::grayed : 0;
        flags |= item.checked ? menu_flags::checked : 0;
        out.u16(flags);
        out.u16(item.command);
        out.text(item.text);
        if (item.is_popup) {
            write_menu_items(out, item.popup);
        }
    }
}

// Uses units rather than text, so no count is written; the size in the directory entry gives the
// length.
std::vector<std::uint8_t> encode(const std::u16string& text) {
    Writer out;
    out.units(text);
    return out.take();
}

std::vector<std::uint8_t> encode(const MenuTemplate& menu) {
    Writer out;
    write_menu_items(out, menu.items);
    return out.take();
}

std::vector<std::uint8_t> encode(const DialogTemplate& dialog) {
    Writer out;
    out.u32(dialog.style);
    out.u32(dialog.ex_style);
    out.rect(dialog.rect);
    out.text(dialog.caption);
    out.u16(dialog.font_size);
    out.text(dialog.font_face);
    out.u16(static_cast<std::uint16_t>(dialog.items.size()));
    for (const DialogItem& item : dialog.items) {
        out.text(item.window_class);
        out.text(item.text);
        out.u16(item.id);
        out.u32(item.style);
        out.u32(item.ex_style);
        out.rect(item.rect);
    }
    return out.take();
}

std::vector<std::uint8_t> encode(const MenuBarTemplate& bar) {
    Writer out;
    out.u16(bar.menu_id);
    out.u16(static_cast<std::uint16_t>(bar.buttons.size()));
    for (const MenuBarButton& button : bar.buttons) {
        out.u16(button.command);
        out.i16(button.image);
        out.u8(button.state);
        out.u8(button.style);
        out.u16(button.caption_id);
        out.u16(button.popup_index);
    }
    return out.take();
}

// Images are stored unchanged; this overload lets collect treat them like the other kinds.
std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& bytes) {
    return bytes;
}

struct Entry {
    ResourceKind kind;
    std::uint32_t id;
    std::vector<std::uint8_t> payload;
};

// The map's value type selects the encode overload, and entries are appended in the map's own
// order.
template <typename Map>
void collect(ResourceKind kind, const Map& map, std::vector<Entry>& entries) {
    for (const auto& [id, value] : map) {
        entries.push_back({kind, id, encode(value)});
    }
}

}  // namespace

std::vector<std::uint8_t> write_container(const ResourceSet& set) {
    // Kinds in ascending order and each map sorted by id keep the directory
    // in the order the reader requires.
    std::vector<Entry> entries;
    collect(ResourceKind::string, set.strings, entries);
    collect(ResourceKind::menu, set.menus, entries);
    collect(ResourceKind::dialog, set.dialogs, entries);
    collect(ResourceKind::menu_bar, set.menu_bars, entries);
    collect(ResourceKind::bitmap, set.bitmaps, entries);
    collect(ResourceKind::icon, set.icons, entries);

    // Two entries with payloads of 10 and 6 bytes give 16 + 32 + 16 = 64. The reader compares this
    // total with the real size, so it must count every byte written below.
    std::size_t total = k_header_size + entries.size() * k_entry_size;
    for (const Entry& entry : entries) {
        total += entry.payload.size();
    }

    Writer out;
    for (const char c : k_container_magic) {
        out.u8(static_cast<std::uint8_t>(c));
    }
    out.u16(k_container_version);
    out.u16(set.language);
    out.u32(static_cast<std::uint32_t>(entries.size()));
    out.u32(static_cast<std::uint32_t>(total));
    // The first payload starts right behind the directory, at 48 with two entries; if it has 10
    // bytes, the next starts at 58.
    std::size_t offset = k_header_size + entries.size() * k_entry_size;
    for (const Entry& entry : entries) {
        out.u16(static_cast<std::uint16_t>(entry.kind));
        // The reader refuses an entry whose second field is not zero.
        out.u16(0);
        out.u32(entry.id);
        out.u32(static_cast<std::uint32_t>(offset));
        out.u32(static_cast<std::uint32_t>(entry.payload.size()));
        offset += entry.payload.size();
    }
    // Must run in the same order as the directory loop and add no padding, since the offsets there
    // are running sums of the payload sizes.
    for (const Entry& entry : entries) {
        out.raw(entry.payload);
    }
    return out.take();
}

}  // namespace tarvo::platform::resources
