/*
 * Brings messages to the user through present_message(), which adds the caption, limits the text,
 * fills in a missing owner and calls the installed presenter, or the real Qt box when there is
 * none. The presenter and the main window are shared state behind one mutex.
 */
#include "ui/messages/message_box.h"

#include <QPointer>
#include <QWidget>
#include <mutex>
#include <utility>

#include "platform/user_messages.h"
#include "ui/messages/program_caption.h"
#include "ui/messages/qt_message_box.h"

namespace tarvo::messages {

namespace {

// The system's text, not one of the program's: the shell showed it in the
// device's language, and there is no such text on this platform.
struct Presentation {
    std::mutex mutex;
    MessageBoxPresenter presenter;
    // Becomes null by itself when the window is destroyed, so later boxes simply have no owner.
    QPointer<QWidget> main_window;
};

Presentation& presentation() {
    static Presentation instance;
    return instance;
}

}  // namespace

MessageBoxPresenter set_message_box_presenter(MessageBoxPresenter presenter) {
    Presentation& p = presentation();
    std::lock_guard lock(p.mutex);
    return std::exchange(p.presenter, std::move(presenter));
}

void set_main_window(Owner window) {
    Presentation& p = presentation();
    std::lock_guard lock(p.mutex);
    p.main_window = window;
}

bool present_message(BoxKind kind, Owner owner, std::u16string_view text) {
    MessageBoxRequest request{kind, owner, program_caption(),
                              std::u16string(text.substr(0, k_message_capacity))};
    // The presenter is copied under the lock but called after its release. A box can stay open for
    // long and lead to another message meanwhile, which would block on a mutex still held.
    MessageBoxPresenter presenter;
    {
        Presentation& p = presentation();
        std::lock_guard lock(p.mutex);
        presenter = p.presenter;
        if (request.owner == nullptr) {
            request.owner = p.main_window.data();
        }
    }
    return presenter ? presenter(request) : show_qt_message_box(request);
}

void show_out_of_memory(Owner owner) {
    // The text does not go through format_message(), so a percent sign in it stays as it is.
    present_message(BoxKind::out_of_memory, owner,
                    platform::load_string(platform::k_text_out_of_memory));
}

}  // namespace tarvo::messages
