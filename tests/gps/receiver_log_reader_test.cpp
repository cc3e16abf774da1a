// tarvo-nmea's log reader: a block at a time, the same lines as the whole
// file split at once, whatever falls on a block's border.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "nmea/receiver_log_file.h"
#include "support/temp_folder.h"

namespace tarvo::nmea_tool {
namespace {

// Puts the pieces that next() yields back together until one ends in a newline, so the result
// compares with receiver_lines() wherever the blocks were cut. back() needs a character, so a line
// may not begin with an empty piece.
std::vector<std::string> read_in_blocks(const std::string& path) {
    ReceiverLogReader reader;
    std::string error;
    EXPECT_TRUE(reader.open(path, error)) << error;
    std::vector<std::string> lines;
    std::string line;  // pieces of a long line joined
    for (std::string_view piece; reader.next(piece);) {
        line += piece;
        if (line.back() == '\n') {
            lines.push_back(line);
            line.clear();
        }
    }
    // The last line may have no newline, as "$GPRMC,2" in the second case, and is still held here
    // when next() ends.
    if (!line.empty()) {
        lines.push_back(line);
    }
    // next() returns false at the end and on a failure alike; only error() tells them apart.
    EXPECT_TRUE(reader.error().empty()) << reader.error();
    return lines;
}

TEST(ReceiverLogReader, GivesTheLinesOfTheWholeFileAcrossBlockBorders) {
    constexpr std::size_t block = ReceiverLogReader::k_block;
    const std::string sentence =
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n";
    struct Case {
        const char* name;
        std::string content;
    };
    std::string filler;
    while (filler.size() < 3 * block) {
        filler += sentence;
    }
    // Lengths are set around the border: block - 5 characters and a newline leave four bytes, so
    // the first block ends after "# a " of the comment, while block - 1 characters and a newline
    // fill it exactly.
    const Case cases[] = {
        {"empty", ""},
        {"no final newline", "$GPRMC,1\n$GPRMC,2"},
        {"lines across borders", filler},
        {"comment across a border",
         std::string(block - 5, 'x') + "\n# a note that runs on\n" + sentence},
        {"line longer than a block", sentence + std::string(block * 2 + 17, 'y') + "\n" + sentence},
        {"comment longer than a block", "#" + std::string(block + 3, 'z') + "\n" + sentence},
        {"newline on the border", std::string(block - 1, 'w') + "\n" + sentence},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        // Each case reuses this name; opening with "wb" empties what the case before wrote.
        const std::string path = folder.file("log.nmea");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(c.content.data(), 1, c.content.size(), file);
        std::fclose(file);
        std::vector<std::string> whole;
        for (const std::string_view line : receiver_lines(c.content)) {
            whole.emplace_back(line);
        }
        EXPECT_EQ(read_in_blocks(path), whole) << c.name;
    }
}

TEST(ReceiverLogReader, MissingFileIsNamed) {
    ReceiverLogReader reader;
    std::string error;
    EXPECT_FALSE(reader.open("/nonexistent/log.nmea", error));
    EXPECT_NE(error.find("/nonexistent/log.nmea"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarvo::nmea_tool
