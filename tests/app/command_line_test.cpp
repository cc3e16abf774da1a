/*
 * Checks how the text of a command line is sorted into nothing, a restart, an atlas folder or a
 * map file, and which path remains. Each row of the table is parsed on its own.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace tarvo::app {
namespace {

TEST(CommandLine, Kinds) {
    using Kind = CommandLine::Kind;
    struct Case {
        const char16_t* text;
        Kind kind;
        const char16_t* path;
    };
    // "-D" and "-d" are alike, while a near miss of "/Start" is kept whole as a path, since a
    // slash also begins an absolute path. Spaces after the switch are dropped, those inside the
    // folder name stay.
    const Case cases[] = {
        {u"", Kind::empty, u""},
        {u"/Start", Kind::restart, u""},
        {u"/start", Kind::map_file, u"/start"},  // only the exact spelling restarts
        {u"/START", Kind::map_file, u"/START"},
        {u"/Start ", Kind::map_file, u"/Start "},
        {u"-D/maps/Moscow", Kind::atlas, u"/maps/Moscow"},
        {u"-d/maps/Moscow", Kind::atlas, u"/maps/Moscow"},
        // "-D" and the folder as two arguments, joined by a space.
        {u"-D /maps/Moscow", Kind::atlas, u"/maps/Moscow"},
        {u"-d  /maps/Атлас 2", Kind::atlas, u"/maps/Атлас 2"},
        {u"/maps/Москва.trv", Kind::map_file, u"/maps/Москва.trv"},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.text);
        EXPECT_EQ(line.kind, c.kind) << platform::to_utf8(c.text);
        EXPECT_EQ(line.path, c.path) << platform::to_utf8(c.text);
    }
}

}  // namespace
}  // namespace tarvo::app
