/*
 * Keeps one atomic flag in step with a stored setting, so parsers can read it without touching the
 * settings. load_accept_all_talkers fills it; until then it reads false.
 */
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

const std::atomic<bool>& all_talkers_switch() {
    return the_switch();
}

bool accept_all_talkers() {
    return the_switch().load(std::memory_order_relaxed);
}

void set_accept_all_talkers(bool on) {
    settings::set_bool(k_setting, on);
    the_switch().store(on, std::memory_order_relaxed);
}

void load_accept_all_talkers() {
    the_switch().store(settings::get_bool(k_setting, false), std::memory_order_relaxed);
}

void answer_all_talkers_question(GpsState& state, const std::function<bool()>& ask) {
    // The question is taken first, so it is used up even when the setting is already on or the
    // user answers No.
    if (!state.take_all_talkers_question() || accept_all_talkers()) {
        return;
    }
    if (ask()) {
        set_accept_all_talkers(true);
    }
}

}  // namespace tarvo::gps
