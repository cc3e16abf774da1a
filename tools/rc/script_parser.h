#pragma once

// Compiles a resource script into the resources of one language. The syntax
// is the familiar resource-script one, cut to what the program uses:
//
//   LANGUAGE 1049
//   STRINGTABLE BEGIN 2276 "Все форматы" END
//   100 MENU BEGIN POPUP "Файл" BEGIN MENUITEM "Открыть...", 40001 END END
//   150 MENUBAR 150 BEGIN BUTTON 40030, I_IMAGENONE, TBSTATE_ENABLED,
//       TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, 40030, 0 END
//   110 DIALOG 0, 0, 137, 160 STYLE WS_POPUP | WS_CAPTION CAPTION "Прогресс"
//       FONT 8, "Tahoma"
//   BEGIN
//       LTEXT "", 1198, 4, 4, 129, 24
//       CONTROL "", 1197, "msctls_progress32", WS_BORDER, 4, 32, 129, 10
//   END
//   100 BITMAP "bitmaps/toolbar.png"
//
// BEGIN/END and braces are interchangeable; comments are // and /* */;
// numbers are decimal or 0x hexadecimal; style expressions join names and
// numbers with |, and NOT name removes a bit from the control's defaults.
// Texts are UTF-8 with the escapes "" \" \\ \n \t \r.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_types.h"

namespace tarvo::rc {

struct ScriptResult {
    std::optional<platform::resources::ResourceSet> resources;  // nothing on error
    std::vector<std::string> errors;                            // "name:line: message"
    std::vector<std::filesystem::path> inputs;                  // image files read
};

// `folder` is where image file names are looked for; `name` prefixes errors.
ScriptResult compile_script(std::string_view text, std::string_view name,
                            const std::filesystem::path& folder);

}  // namespace tarvo::rc
