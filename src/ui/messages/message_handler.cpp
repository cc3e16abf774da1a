/*
 * Connects the core code's messages to present_message(), translating the kind through a table and
 * naming no owner, so that the box belongs to the main window.
 */
#include "ui/messages/message_handler.h"

#include "ui/messages/message_box.h"

namespace tarvo::messages {

namespace {

struct KindBox {
    platform::MessageKind kind;
    BoxKind box;
};

constexpr KindBox k_kind_boxes[] = {
    {platform::MessageKind::error, BoxKind::error},
    {platform::MessageKind::warning, BoxKind::warning},
    {platform::MessageKind::information, BoxKind::information},
    {platform::MessageKind::question, BoxKind::question},
    {platform::MessageKind::out_of_memory, BoxKind::out_of_memory},
};

// A kind without a row is shown as an error, so a new MessageKind needs its own entry to get
// another icon or Yes and No buttons.
BoxKind box_of(platform::MessageKind kind) {
    for (const KindBox& entry : k_kind_boxes) {
        if (entry.kind == kind) {
            return entry.box;
        }
    }
    return BoxKind::error;
}

}  // namespace

platform::MessageHandler message_box_handler() {
    return [](platform::MessageKind kind, std::u16string_view text) {
        // The box's answer is handed back, so core code can ask a question and act on the result.
        return present_message(box_of(kind), nullptr, text);
    };
}

platform::MessageHandler install_message_handler() {
    return platform::set_message_handler(message_box_handler());
}

}  // namespace tarvo::messages
