#pragma once

// Stands in for the message boxes: records every box asked for and answers
// as the test says.

#include <vector>

#include "ui/messages/message_box.h"

namespace tarvo::test {

class RecordingPresenter {
  public:
    explicit RecordingPresenter(bool answer = false)
        : previous_(messages::set_message_box_presenter(
              [this](const messages::MessageBoxRequest& request) {
                  boxes.push_back(request);
                  return this->answer;
              })),
          answer(answer) {}
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;
    ~RecordingPresenter() { messages::set_message_box_presenter(std::move(previous_)); }

    const messages::MessageBoxRequest& last() const { return boxes.back(); }

  private:
    messages::MessageBoxPresenter previous_;

  public:
    bool answer;
    std::vector<messages::MessageBoxRequest> boxes;
};

}  // namespace tarvo::test
