#pragma once

// What the store tests share: a fresh device root, the messages the store
// showed, and whole files read back as bytes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "temp_home.h"

namespace tarvo::nav::test {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = platform::set_message_handler(
            [this](platform::MessageKind kind, std::u16string_view text) {
                kinds.push_back(kind);
                messages.emplace_back(text);
                return false;
            });
    }
    void TearDown() override { platform::set_message_handler(previous_); }

    std::u16string store_path() const { return home.file16("Waypoints.bin"); }

    static std::vector<std::uint8_t> read_bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // The text a file error shows: the message's own text with path and code.
    static std::u16string file_message(std::uint32_t id, std::u16string_view path, int code) {
        return platform::format_cut(520, platform::load_string(id), path, code);
    }

    TempHome home;
    std::vector<platform::MessageKind> kinds;
    std::vector<std::u16string> messages;

  private:
    platform::MessageHandler previous_;
};

}  // namespace tarvo::nav::test
