#include "gps/all_talkers.h"

#include "gps/gps_state.h"
#include "settings/settings.h"

namespace tarvo::gps {

namespace {

constexpr std::u16string_view k_setting = u"AcceptAllTalkers";

std::atomic<bool>& the_switch() {
    static std::atomic<bool> on{false};
    return on;
}

}  // namespace

const std::atomic<bool>& allTalkersSwitch() {
    return the_switch();
}

bool acceptAllTalkers() {
    return the_switch().load(std::memory_order_relaxed);
}

void setAcceptAllTalkers(bool on) {
    settings::set_bool(k_setting, on);
    the_switch().store(on, std::memory_order_relaxed);
}

void loadAcceptAllTalkers() {
    the_switch().store(settings::get_bool(k_setting, false), std::memory_order_relaxed);
}

void answerAllTalkersQuestion(GpsState& state, const std::function<bool()>& ask) {
    if (!state.takeAllTalkersQuestion() || acceptAllTalkers()) {
        return;
    }
    if (ask()) {
        setAcceptAllTalkers(true);
    }
}

}  // namespace tarvo::gps
