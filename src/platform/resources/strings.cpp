#include "platform/resources/strings.h"

#include "platform/format.h"
#include "platform/resources/language.h"
#include "platform/user_messages.h"

namespace tarvo::platform {
namespace {

constexpr std::size_t k_copy_capacity = 1024;

std::optional<std::u16string> find_in(const resources::ResourceSet& set, std::uint32_t id) {
    const auto found = set.strings.find(id);
    if (found == set.strings.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second;
}

// Every text shown passes through here, so a missing one shows its number.
std::u16string missing_text(std::uint32_t id) {
    return format(u"<??%d>", id);
}

}  // namespace

std::optional<std::u16string> find_string(std::uint32_t id) {
    const LanguageModules& modules = language_modules();
    if (auto text = find_in(modules.primary(), id)) {
        return text;
    }
    if (!modules.fallback_is_primary()) {
        return find_in(modules.fallback(), id);
    }
    return std::nullopt;
}

std::u16string load_string(std::uint32_t id) {
    std::optional<std::u16string> text = find_string(id);
    return text ? std::move(*text) : missing_text(id);
}

std::u16string load_string_copy(std::uint32_t id) {
    std::u16string text = load_string(id);
    if (text.size() > k_copy_capacity - 1) {
        text.resize(k_copy_capacity - 1);
    }
    return text;
}

// Declared with the message handler; defined here because the text comes
// from the language resources.
void show_out_of_memory() {
    show_message(MessageKind::out_of_memory, load_string(k_text_out_of_memory));
}

}  // namespace tarvo::platform
