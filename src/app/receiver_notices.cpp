/*
 * Releases a handled notice first, then asks the all-talkers question if that was its kind, so an
 * open dialog does not delay the release.
 */
#include "app/receiver_notices.h"

#include "gps/all_talkers.h"
#include "gps/gps_state.h"
#include "ui/messages/message_box.h"

namespace tarvo::app {

void receiver_notice_handled(gps::GpsNotice kind, QWidget* window) {
    gps::gps_state().notice_handled(kind);
    if (kind == gps::GpsNotice::all_talkers_question) {
        gps::answer_all_talkers_question(gps::gps_state(), [window] {
            return messages::ask_yes_no(window, k_text_all_talkers_question);
        });
    }
}

}  // namespace tarvo::app
