#include "gps/receiver_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "gps_test_support.h"
#include "platform/text.h"

namespace tarvo::gps {
namespace {

TEST(ReceiverLog, OffWritesNothing) {
    test::TestHome home;
    gpsLog(u"%s open", u"COM1:");
    EXPECT_FALSE(std::filesystem::exists(home.log_path()));
}

TEST(ReceiverLog, NewFileStartsWithMarkSeparatorVersionAndDate) {
    test::TestHome home;
    settings::set_bool(u"LogCOMPorts", true);
    gpsLog(u"%s open", u"COM1:");
    const std::string bytes = home.log_bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));

    const std::regex expected(
        "-----------------------\r\n"
        "\\d\\d:\\d\\d:\\d\\d@\\d{4}> Version: 1\\.0\\.25\\.5\r\n"
        "\\d\\d:\\d\\d:\\d\\d@\\d{4}> Today: \\d{4}-\\d{1,2}-\\d\\d\r\n"
        "\\d\\d:\\d\\d:\\d\\d@\\d{4}> COM1: open\r\n");
    EXPECT_TRUE(std::regex_match(home.log_text(), expected)) << home.log_text();

    // A second start of the program appends a new head, without a second mark.
    close_gps_log();
    gpsLog(u"again");
    const std::string text = home.log_text();
    EXPECT_EQ(text.find("-----------------------\r\n", 1) != std::string::npos, true);
    EXPECT_EQ(home.log_bytes().find(std::string("\xFF\xFE", 2), 2), std::string::npos);
    EXPECT_NE(text.find("> again\r\n"), std::string::npos);

    // The switch is read on every line.
    settings::set_bool(u"LogCOMPorts", false);
    gpsLog(u"hidden");
    EXPECT_EQ(home.log_text().find("hidden"), std::string::npos);
}

// Long lines of junk at full speed: the log never grows past its limit by
// more than a line; the one previous file keeps the older part.
TEST(ReceiverLog, RotatesAtItsLimitKeepingOnePreviousFile) {
    test::TestHome home;
    settings::set_bool(u"LogCOMPorts", true);
    const std::u16string junk(4000, u'#');
    const std::uintmax_t line_bytes = (junk.size() + 40) * 2;
    const std::filesystem::path previous = home.path() / "gps_log.1.txt";
    for (int round = 0; round < 2; ++round) {
        for (std::uintmax_t written = 0; written < k_log_size_limit + 10 * line_bytes;
             written += line_bytes) {
            gpsLog(u"%s", junk);
            ASSERT_LE(std::filesystem::file_size(home.log_path()), k_log_size_limit + line_bytes);
        }
        ASSERT_TRUE(std::filesystem::exists(previous)) << round;
        EXPECT_GE(std::filesystem::file_size(previous), k_log_size_limit);
        EXPECT_LE(std::filesystem::file_size(previous), k_log_size_limit + line_bytes);
    }
    // The new log starts as a new file does.
    EXPECT_EQ(home.log_bytes().substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(home.log_text().rfind("-----------------------\r\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "gps_log.2.txt"));
}

TEST(ReceiverLog, ReceivedBytesAreEscaped) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"$GP\r\n", u"$GP\\r\\n"},
        {std::string("\xB5\x01\x7F ~", 5), u"\\xB5\\x01\x7F ~"},
        {std::string("\0\t", 2), u"\\x00\\x09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_received_bytes(test::bytes_of(c.bytes), c.bytes.size()), c.text);
    }
}

// What the port scanner logs of received bytes reads back as those bytes,
// a line at a time, whatever else the log holds.
TEST(ReceiverLog, ReceivedBytesReadBackFromTheLog) {
    test::TestHome home;
    settings::set_bool(u"LogCOMPorts", true);
    std::string every_byte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\\') {  // written as itself, so not always read back as itself
            every_byte += static_cast<char>(b);
        }
    }
    const std::vector<std::string> sent = {
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
        std::string("\xB5\x62\x01\x07\0\xFF", 6), every_byte,
        "x\\y",  // a backslash not followed by an escape
    };
    gpsLog(u"%s open", u"COM3:");
    for (const std::string& bytes : sent) {
        gpsLog(k_received_line, 3, static_cast<int>(bytes.size()),
               escape_received_bytes(test::bytes_of(bytes), bytes.size()));
        gpsLog(u"COM3 sent a note");
    }
    close_gps_log();
    const std::string log = home.log_bytes();
    EXPECT_TRUE(is_receiver_log(log));
    EXPECT_FALSE(is_receiver_log("$GPGGA"));
    EXPECT_EQ(received_blocks(log), sent);
    for (const std::string& bytes : sent) {
        EXPECT_EQ(unescape_received_bytes(platform::to_utf8(
                      escape_received_bytes(test::bytes_of(bytes), bytes.size()))),
                  bytes);
    }
    EXPECT_EQ(unescape_received_bytes("\\x4\\xZZ\\q\\"), "\\x4\\xZZ\\q\\");
}

TEST(ReceiverLog, LinesFromManyThreadsStayWhole) {
    test::TestHome home;
    settings::set_bool(u"LogCOMPorts", true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                gpsLog(u"thread %d line %d of a longer text", t, i);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    const std::string text = home.log_text();
    const std::regex line("\\d\\d:\\d\\d:\\d\\d@\\d{4}> thread \\d line \\d+ of a longer text\r\n");
    std::size_t count = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it) {
        ++count;
    }
    EXPECT_EQ(count, 200u);
}

}  // namespace
}  // namespace tarvo::gps
