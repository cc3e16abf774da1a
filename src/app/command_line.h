#pragma once

// What the program was asked to do on its command line: nothing special,
// restart after a language change ("/Start"), open an atlas folder ("-D"
// followed by the folder, with or without spaces between) or open a map
// file (anything else).

#include <string>
#include <string_view>

namespace tarvo::app {

struct CommandLine {
    enum class Kind { empty, restart, atlas, map_file };

    Kind kind = Kind::empty;
    std::u16string path;  // the atlas folder or the map file

    // The whole command line, without the program's own name.
    static CommandLine parse(std::u16string_view text);

    // A restart skips the single-instance check: the old instance may still
    // be shutting down.
    bool is_restart() const { return kind == Kind::restart; }
};

}  // namespace tarvo::app
