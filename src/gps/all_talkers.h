#pragma once

// The setting "AcceptAllTalkers": off, only GP-talker sentences are read (a
// GPS-only receiver's view); on, the sentences of every satellite system's
// talker (GN, GL, GA, GB, BD, GQ) are read alike. The reader threads look at
// it for every sentence, so the setting is kept in memory and written through.
//
// A receiver that gives positions only through other talkers while the
// setting is off makes the program ask, once a run, whether to read them.

#include <atomic>
#include <functional>

namespace tarvo::gps {

class GpsState;

// The switch the parsers of the program follow.
const std::atomic<bool>& all_talkers_switch();

bool accept_all_talkers();
// Stores the setting and switches every parser at once.
void set_accept_all_talkers(bool on);
// The stored setting (default off) into the switch; at start-up.
void load_accept_all_talkers();

// The window thread, on the question notice of `state`: `ask` shows the
// question and answers Yes or No. Runs it at most once a run, and not at all
// when the setting is already on; Yes turns the setting on.
void answer_all_talkers_question(GpsState& state, const std::function<bool()>& ask);

}  // namespace tarvo::gps
