/*
 * Turns the bytes of a resource container into a ResourceSet, or into nothing when a check fails.
 * read_container checks the header, then walks the directory in order and hands each payload to
 * read_entry, which picks the decoder for its kind. The decoders for menus, dialogs and menu bars
 * pull their fields through a Cursor whose failure flag sticks, so they read straight on and judge
 * the outcome at the end. The set is returned only after the last entry has passed, so a caller
 * never sees a partly filled one.
 */
#include "platform/resources/container_reader.h"

#include <cstring>
#include <tuple>

#include "platform/file_mapping.h"
#include "platform/resources/container_format.h"

namespace tarvo::platform::resources {
namespace {

// Reads values one after another from a payload; the first read past the end
// marks it failed, and every later read yields zeros.
class Cursor {
  public:
    explicit Cursor(ByteView view) : view_(view) {}

    // The offset moves only after a successful read. In a 3-byte payload the first u16 moves it
    // from 0 to 2; a second u16 would need bytes 2 and 3, so it fails and yields 0.
    template <typename T>
    T take() {
        const std::optional<T> value = failed_ ? std::nullopt : view_.read<T>(offset_);
        if (!value) {
            failed_ = true;
            return T{};
        }
        offset_ += sizeof(T);
        return *value;
    }

    std::u16string take_text() {
        const std::size_t length = take<std::uint16_t>();
        // The length counts UTF-16 units, so a length of 3 needs 6 bytes. Checking the range
        // before the string is allocated keeps a large count in a short payload from costing
        // memory, and the loop below relies on it for its unchecked offsets.
        if (failed_ || !view_.contains(offset_, length * 2)) {
            failed_ = true;
            return {};
        }
        std::u16string text(length, u'\0');
        for (std::size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char16_t>(view_.get<std::uint16_t>(offset_ + i * 2));
        }
        offset_ += length * 2;
        return text;
    }

    // Each read is a statement of its own because the order matters; as arguments of one call they
    // could be evaluated in any order.
    DialogRect take_rect() {
        DialogRect rect;
        rect.x = take<std::int16_t>();
        rect.y = take<std::int16_t>();
        rect.cx = take<std::int16_t>();
        rect.cy = take<std::int16_t>();
        return rect;
    }

    // True when every read succeeded and the payload was used up exactly.
    bool finished() const { return !failed_ && offset_ == view_.size(); }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

  private:
    ByteView view_;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

// Reads one item list and, through recursion, the lists of its popups. The top list has depth 0,
// so eight levels of popups pass and a ninth is refused, which bounds the stack whatever the data
// says. On false, items may hold part of the list, and read_menu drops it.
bool read_menu_items(Cursor& in, int depth, std::vector<MenuItem>& items) {
    if (depth > k_max_menu_depth) {
        return false;
    }
    const std::uint16_t count = in.take<std::uint16_t>();
    // Testing failed() on each round stops the loop after the first short read: a count of 65535
    // with no bytes behind it adds one item of zeros, not 65535.
    for (std::uint16_t i = 0; i < count && !in.failed(); ++i) {
        const std::uint16_t flags = in.take<std::uint16_t>();
        // The known flags cover 0x000F, so 0x0011 leaves 0x0010 over and the menu is refused.
        if ((flags & ~menu_flags::known) != 0) {
            return false;
        }
        MenuItem item;
        item.command = in.take<std::uint16_t>();
        item.text = in.take_text();
        item.is_popup = (flags & menu_flags::popup) != 0;
        item.separator = (flags & menu_flags::separator) != 0;
        item.grayed = (flags & menu_flags::grayed) != 0;
        item.checked = (flags & menu_flags::checked) != 0;
        // A popup's list directly follows its text in the payload, so it must be read here,
        // through the same cursor, before the next sibling.
        if (item.is_popup && !read_menu_items(in, depth + 1, item.popup)) {
            return false;
        }
        items.push_back(std::move(item));
    }
    return !in.failed();
}

// The text has no count of its own: the payload size gives it, so an odd size is refused and an
// empty payload is an empty text. Zero units are kept as ordinary characters.
std::optional<std::u16string> read_string(ByteView payload) {
    if (payload.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string text(payload.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(payload.get<std::uint16_t>(i * 2));
    }
    return text;
}

std::optional<MenuTemplate> read_menu(ByteView payload) {
    Cursor in(payload);
    MenuTemplate menu;
    // finished() also refuses bytes left over after the last item, which read_menu_items does not
    // look at.
    if (!read_menu_items(in, 0, menu.items) || !in.finished()) {
        return std::nullopt;
    }
    return menu;
}

// Fields are read without a check after each one. Zeros from a failed read can enter the template,
// but finished() at the end keeps such a template from being returned.
std::optional<DialogTemplate> read_dialog(ByteView payload) {
    Cursor in(payload);
    DialogTemplate dialog;
    dialog.style = in.take<std::uint32_t>();
    dialog.ex_style = in.take<std::uint32_t>();
    dialog.rect = in.take_rect();
    dialog.caption = in.take_text();
    dialog.font_size = in.take<std::uint16_t>();
    dialog.font_face = in.take_text();
    const std::uint16_t count = in.take<std::uint16_t>();
    for (std::uint16_t i = 0; i < count && !in.failed(); ++i) {
        DialogItem item;
        item.window_class = in.take_text();
        item.text = in.take_text();
        item.id = in.take<std::uint16_t>();
        item.style = in.take<std::uint32_t>();
        item.ex_style = in.take<std::uint32_t>();
        item.rect = in.take_rect();
        dialog.items.push_back(std::move(item));
    }
    if (!in.finished()) {
        return std::nullopt;
    }
    return dialog;
}

// The payload is 4 bytes plus 10 for each button, so two buttons take exactly 24 bytes; any other
// size for that count fails finished().
std::optional<MenuBarTemplate> read_menu_bar(ByteView payload) {
    Cursor in(payload);
    MenuBarTemplate bar;
    bar.menu_id = in.take<std::uint16_t>();
    const std::uint16_t count = in.take<std::uint16_t>();
    for (std::uint16_t i = 0; i < count && !in.failed(); ++i) {
        MenuBarButton button;
        button.command = in.take<std::uint16_t>();
        button.image = in.take<std::int16_t>();
        button.state = in.take<std::uint8_t>();
        button.style = in.take<std::uint8_t>();
        button.caption_id = in.take<std::uint16_t>();
        button.popup_index = in.take<std::uint16_t>();
        bar.buttons.push_back(button);
    }
    if (!in.finished()) {
        return std::nullopt;
    }
    return bar;
}

// The copy lets the set own its image bytes apart from the container's buffer. The image format is
// not examined here.
std::vector<std::uint8_t> copy_bytes(ByteView payload) {
    return std::vector<std::uint8_t>(payload.data(), payload.data() + payload.size());
}

// Decodes one entry into the set; false when its payload is damaged.
bool read_entry(ResourceKind kind, std::uint32_t id, ByteView payload, ResourceSet& set) {
    switch (kind) {
        case ResourceKind::string: {
            auto text = read_string(payload);
            // emplace reports false for an id already in the map, so a duplicate fails the entry
            // just as a damaged payload does. The other kinds follow the same pattern.
            return text && set.strings.emplace(id, std::move(*text)).second;
        }
        case ResourceKind::menu: {
            auto menu = read_menu(payload);
            return menu && set.menus.emplace(id, std::move(*menu)).second;
        }
        case ResourceKind::dialog: {
            auto dialog = read_dialog(payload);
            return dialog && set.dialogs.emplace(id, std::move(*dialog)).second;
        }
        case ResourceKind::menu_bar: {
            auto bar = read_menu_bar(payload);
            return bar && set.menu_bars.emplace(id, std::move(*bar)).second;
        }
        case ResourceKind::bitmap:
            return set.bitmaps.emplace(id, copy_bytes(payload)).second;
        case ResourceKind::icon:
            return set.icons.emplace(id, copy_bytes(payload)).second;
    }
    return false;
}

// A range test is enough because the kinds run from 1 to 6 without gaps. A kind added after icon
// needs this upper bound moved and a case in read_entry.
bool known_kind(std::uint16_t kind) {
    return kind >= static_cast<std::uint16_t>(ResourceKind::string) &&
           kind <= static_cast<std::uint16_t>(ResourceKind::icon);
}

}  // namespace

std::optional<ResourceSet> read_container(const std::uint8_t* data, std::size_t size) {
    const ByteView view(data, size);
    // The size test comes first so that memcmp and the header reads below stay inside the data.
    if (!view.contains(0, k_header_size) || std::memcmp(data, k_container_magic, 4) != 0) {
        return std::nullopt;
    }
    const std::uint16_t version = view.get<std::uint16_t>(4);
    const std::uint32_t count = view.get<std::uint32_t>(8);
    const std::uint32_t total_size = view.get<std::uint32_t>(12);
    // The count is bounded by division, so no product can overflow before it is checked: a size of
    // 48 leaves 32 bytes after the header, room for at most 2 entries. The header test above keeps
    // the subtraction from wrapping.
    if (version != k_container_version || total_size != size ||
        count > (size - k_header_size) / k_entry_size) {
        return std::nullopt;
    }
    const std::size_t payloads_start = k_header_size + std::size_t{count} * k_entry_size;

    ResourceSet set;
    set.language = view.get<std::uint16_t>(6);
    std::optional<std::tuple<std::uint16_t, std::uint32_t>> previous;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = k_header_size + std::size_t{i} * k_entry_size;
        const std::uint16_t kind = view.get<std::uint16_t>(entry);
        const std::uint16_t reserved = view.get<std::uint16_t>(entry + 2);
        const std::uint32_t id = view.get<std::uint32_t>(entry + 4);
        const std::uint32_t offset = view.get<std::uint32_t>(entry + 8);
        const std::uint32_t length = view.get<std::uint32_t>(entry + 12);
        const auto key = std::make_tuple(kind, id);
        // Keys must rise strictly, which catches wrong order and duplicates at once: after (1, 5),
        // both (1, 4) and (1, 5) are refused, while (2, 1) passes. The offset test keeps payloads
        // out of the header and directory.
        if (!known_kind(kind) || reserved != 0 || (previous && !(*previous < key)) ||
            offset < payloads_start) {
            return std::nullopt;
        }
        const std::optional<ByteView> payload = view.sub(offset, length);
        if (!payload || !read_entry(static_cast<ResourceKind>(kind), id, *payload, set)) {
            return std::nullopt;
        }
        previous = key;
    }
    return set;
}

}  // namespace tarvo::platform::resources
