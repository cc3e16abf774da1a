#include "app/command_line.h"

namespace tarvo::app {

CommandLine CommandLine::parse(std::u16string_view text) {
    CommandLine line;
    if (text.empty()) {
        return line;
    }
    // Exactly "/Start": any other spelling is a file name like any other.
    if (text == u"/Start") {
        line.kind = Kind::restart;
        return line;
    }
    if (text.size() >= 2 && text[0] == u'-' && (text[1] == u'D' || text[1] == u'd')) {
        line.kind = Kind::atlas;
        // "-D FOLDER" as two arguments reaches us joined by a space.
        std::u16string_view folder = text.substr(2);
        while (!folder.empty() && folder.front() == u' ') {
            folder.remove_prefix(1);
        }
        line.path = folder;
        return line;
    }
    line.kind = Kind::map_file;
    line.path = text;
    return line;
}

}  // namespace tarvo::app
