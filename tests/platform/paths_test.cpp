/*
 * Tests joining and splitting of paths as plain text, with the root, a trailing slash and names
 * without a folder as edge cases.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace tarvo::platform {
namespace {

TEST(Paths, JoinAndSplit) {
    EXPECT_EQ(path_join(u"/home/u", u"gps_log.txt"), u"/home/u/gps_log.txt");
    EXPECT_EQ(path_join(u"/home/u/", u"gps_log.txt"), u"/home/u/gps_log.txt");
    EXPECT_EQ(path_join(u"/", u"gps_log.txt"), u"/gps_log.txt");
    EXPECT_EQ(path_join(u"", u"a"), u"a");
    EXPECT_EQ(path_file_name(u"/maps/Москва.trv"), u"Москва.trv");
    EXPECT_EQ(path_file_name(u"plain"), u"plain");
    EXPECT_EQ(path_folder(u"/maps/a.trv"), u"/maps");
    EXPECT_EQ(path_folder(u"/a.trv"), u"/");
    EXPECT_EQ(path_folder(u"a.trv"), u"");
    // The dot in the folder "m.v2" must not count: the extension is looked for in the file name
    // alone, and its case is kept.
    EXPECT_EQ(path_extension(u"/m.v2/a.TRV"), u"TRV");
    EXPECT_EQ(path_extension(u"/m.v2/Index"), u"");
}

}  // namespace
}  // namespace tarvo::platform
