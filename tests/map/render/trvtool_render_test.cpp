/*
 * Runs the render command of the map tool as a separate process and judges it from outside: by its
 * exit status, the JSON text on its standard output and the picture it writes. The tests expect
 * status 0 for a drawn map, 2 for refused arguments and 1 for a map that is missing or damaged.
 * Output goes to temporary folders, and pictures are checked by sampling for colour rather than
 * against a stored image.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "map/atlas/atlas_indexer.h"
#include "map/trv_layout.h"
#include "platform/draw/image.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace {

struct ToolRun {
    // Stays -1 when the pipe cannot be opened, which matches none of the statuses the tests
    // expect.
    int status = -1;
    std::string out;
};

ToolRun run(const std::string& arguments, const std::string& environment = {}) {
    // The environment text comes first because the shell takes NAME=value words before a command
    // as its variables. Both strings are passed unquoted, so paths in them must hold no spaces.
    // The offscreen platform lets Qt run without a display, and error output is dropped, so out
    // holds standard output only.
    const std::string command =
        environment + std::string(" QT_QPA_PLATFORM=offscreen " TARVO_TRVTOOL " render ") +
        arguments + " 2>/dev/null";
    ToolRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return r;
    }
    char buffer[512];
    // A line longer than 511 characters arrives in pieces, which the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        r.out += buffer;
    }
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string k_map = TARVO_TEST_DATA "/render/moscow-center.trv";

// Central Moscow fills the page: not a white picture.
int coloured_samples(const std::string& png) {
    const auto image = tarvo::platform::Image::from_encoded(read_file(png));
    int coloured = 0;
    // Samples every tenth pixel both ways: a 300 x 200 picture gives 30 * 20 = 600 samples, so a
    // count above 100 means more than a sixth are not white. A picture that cannot be decoded
    // skips the loop and counts 0.
    for (int y = 0; image && y < image->height(); y += 10) {
        for (int x = 0; x < image->width(); x += 10) {
            coloured += image->pixel(x, y) != tarvo::platform::rgb(255, 255, 255) ? 1 : 0;
        }
    }
    return coloured;
}

TEST(TrvtoolRender, WritesThePictureAndTheMedianTime) {
    tarvo::test::TempFolder folder;
    const std::string out = folder.file("map.png");
    const ToolRun r = run(k_map + " --center 55.7613,37.6387 --zoom 5 --size 300x200 --dpi 192 " +
                          "--angle 30 --detail 1 --repeat 3 -o " + out);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"ok\":true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"median_ms\":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"repeat\":3"), std::string::npos) << r.out;
    const auto image = tarvo::platform::Image::from_encoded(read_file(out));
    ASSERT_TRUE(image.has_value());
    // The size is in pixels of the output: 192 dpi does not enlarge the picture.
    EXPECT_EQ(image->width(), 300);
    EXPECT_EQ(image->height(), 200);
    EXPECT_GT(coloured_samples(out), 100);
}

// An atlas is drawn as the program draws it, named by its folder or by its
// index file.
TEST(TrvtoolRender, DrawsAnAtlasByItsFolderOrItsIndex) {
    tarvo::test::TempFolder folder;
    const std::filesystem::path atlas = folder.file("atlas");
    std::filesystem::create_directories(atlas);
    std::filesystem::copy_file(k_map, atlas / "moscow.trv");
    // Indexing must come before the loop, whose second pass names the index file itself. The
    // result 1 is the single map copied in.
    ASSERT_EQ(tarvo::atlas::index_atlas_folder(tarvo::platform::from_utf8(atlas.string())), 1);
    for (const std::filesystem::path& named : {atlas, atlas / "Index.tidx"}) {
        const std::string out = folder.file("atlas.png");
        const ToolRun r =
            run(named.string() + " --center 55.7613,37.6387 --zoom 5 --size 300x200 -o " + out);
        ASSERT_EQ(r.status, 0) << named << r.out;
        EXPECT_GT(coloured_samples(out), 100) << named;
    }
}

TEST(TrvtoolRender, RefusesBadArgumentsAndReportsDamage) {
    tarvo::test::TempFolder folder;
    const std::string out = folder.file("map.png");
    struct Case {
        std::string arguments;
        int status;
    };
    // Each case but the last spoils one argument of an otherwise complete command and expects 2.
    // The last is well formed but names a file that does not exist, hence 1.
    const Case cases[] = {
        {k_map + " --zoom 5 -o " + out, 2},                        // no centre
        {k_map + " --center 55.76,37.63 -o " + out, 2},            // no zoom
        {k_map + " --center 55.76,37.63 --zoom 27 -o " + out, 2},  // no such step
        {k_map + " --center 95,37.63 --zoom 5 -o " + out, 2},      // no such latitude
        {k_map + " --center 55.76,37.63 --zoom 5 --dpi 120 -o " + out, 2},
        {k_map + " --center 55.76,37.63 --zoom 5", 2},  // no output
        {folder.file("missing.trv") + " --center 55.76,37.63 --zoom 5 -o " + out, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments).status, c.status) << c.arguments;
    }

    // A copy cut short (its length field made to match) is drawn as far as
    // it goes, with the fault text on it.
    std::vector<std::uint8_t> bytes = read_file(k_map);
    bytes.resize(bytes.size() / 2);
    // Taken after the resize, so that the header states the length of the shortened file.
    const auto length = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(bytes.data() + tarvo::map::trv::k_file_length, &length, sizeof length);
    const std::string cut = folder.file("cut.trv");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the tool opens it.
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const ToolRun r = run(cut + " --center 55.7613,37.6387 --zoom 3 -o " + out);
    // Damage found while drawing still counts as failure, in the status as well as in the JSON.
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("\"ok\":false"), std::string::npos) << r.out;
}

// A render is a plain computation over the map: the tool reads and writes
// none of the settings, so it runs beside the program without a home of its
// own.
TEST(TrvtoolRender, LeavesTheSettingsAlone) {
    tarvo::test::TempFolder home;
    const ToolRun r = run(k_map + " --center 55.7613,37.6387 --zoom 5 -o " + home.file("map.png"),
                          "TARVO_HOME=" + home.path().string());
    // Checked first, since a tool that failed early would also leave no registry.db behind. The
    // picture lands in the same folder, so the next check looks for the settings file by name.
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(std::filesystem::exists(home.file("registry.db")));
}

}  // namespace
