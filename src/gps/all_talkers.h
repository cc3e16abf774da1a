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
const std::atomic<bool>& allTalkersSwitch();

bool acceptAllTalkers();
// Stores the setting and switches every parser at once.
void setAcceptAllTalkers(bool on);
// The stored setting (default off) into the switch; at start-up.
void loadAcceptAllTalkers();

// The window thread, on the question notice of `state`: `ask` shows the
// question and answers Yes or No. Runs it at most once a run, and not at all
// when the setting is already on; Yes turns the setting on.
void answerAllTalkersQuestion(GpsState& state, const std::function<bool()>& ask);

}  // namespace tarvo::gps
