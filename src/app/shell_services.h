#pragma once

// The small services of the shell: the program's launcher and font file,
// the help pages and restarting.

#include <string>

namespace tarvo::app {

// The full path of the program file in double quotes: the launcher's target
// and the "PathZazu" setting.
std::u16string quoted_program_path();

// "Tarvo Vaza.desktop" in the user's applications folder, pointing at this
// copy of the program: kept when it already does, replaced when it points at
// another copy. An installed copy (its prefix's "share" is $XDG_DATA_HOME or
// one of $XDG_DATA_DIRS and holds "applications/tarvo.desktop") has its menu entry
// already: there the launcher is removed instead. Failures are ignored.
void install_launcher(const std::u16string& quoted_program);
std::u16string launcher_path();

// "GOTHICB.TTF" in the user's font folder, copied from the bold gothic face
// the program uses for some map labels; an existing file is never replaced.
void install_font_file();
std::u16string font_file_path();

// "tarvo_%04x.htm" in the program's help folder, for the language setting.
std::u16string help_page_path();
bool help_available();
// Opens the help page in the desktop's browser. Without a way to open it the
// user is told where the page is.
void show_help();

// Starts a new instance with "/Start"; the caller then exits in order.
bool start_new_instance();

}  // namespace tarvo::app
