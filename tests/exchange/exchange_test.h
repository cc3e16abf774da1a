#pragma once

// What the exchange formats' tests start from: a fresh home with its
// settings open, and the messages the import and export show, kept instead
// of shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::exchange::test {

class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings::open_settings();
        previous_ = platform::set_message_handler(
            [this](platform::MessageKind kind, std::u16string_view text) {
                kinds.push_back(kind);
                messages.emplace_back(text);
                return false;
            });
    }
    void TearDown() override {
        platform::set_message_handler(previous_);
        settings::close_settings();
    }

    tarvo::test::TempHome home;
    std::vector<platform::MessageKind> kinds;
    std::vector<std::u16string> messages;

  private:
    platform::MessageHandler previous_;
};

}  // namespace tarvo::exchange::test
