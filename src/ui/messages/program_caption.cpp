/*
 * Holds the program's title in one mutex-guarded string that start-up replaces with the translated
 * text.
 */
#include "ui/messages/program_caption.h"

#include <mutex>

#include "platform/resources/strings.h"

namespace tarvo::messages {

namespace {

constexpr std::uint32_t k_caption_text = 2144;

// Set once at start-up, read by every message box, reader threads included.
struct Caption {
    std::mutex mutex;
    std::u16string text = u"TARVO Vaza";
};

Caption& caption() {
    static Caption instance;
    return instance;
}

}  // namespace

// Returns a copy, because a reference would be read after the lock is gone.
std::u16string program_caption() {
    Caption& c = caption();
    std::lock_guard lock(c.mutex);
    return c.text;
}

void set_program_caption(std::u16string_view text) {
    Caption& c = caption();
    std::lock_guard lock(c.mutex);
    // Keeps at most 63 characters, leaving one of the 64 for the terminating zero; a title of 70
    // loses its last 7.
    c.text = text.substr(0, k_caption_capacity - 1);
}

void load_program_caption() {
    set_program_caption(platform::load_string(k_caption_text));
}

}  // namespace tarvo::messages
