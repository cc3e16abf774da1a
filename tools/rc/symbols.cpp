/*
 * Turns a style, state or id name from a resource script into its number. The lookup walks one
 * constant table from the top and returns the value of the first entry with the same spelling, or
 * nothing when there is none. The table is fixed at compile time and never written, so lookups
 * need no set-up and can run in any order or on several threads.
 */
#include "rc/symbols.h"

#include <array>

namespace tarvo::rc {
namespace {

// One table row. The value is 64-bit and signed because the table holds both 0x80000000
// (WS_POPUP), which a signed 32-bit number cannot represent, and the negative I_IMAGENONE. The
// name is only a view, which is fine for the string literals below since they live as long as the
// program.
struct Symbol {
    std::string_view name;
    std::int64_t value;
};

// The array takes its length from the list, so a new row needs no count changed, but each row has
// to be spelled Symbol{...} for the type to be deduced. Names should stay unique, since a second
// row of the same name would never be reached. Values do repeat between control families (0x01 is
// SS_CENTER and BS_DEFPUSHBUTTON alike), so the table cannot be read backwards. Some values cover
// several bits: WS_CAPTION 0x00C00000 is WS_BORDER 0x00800000 joined with WS_DLGFRAME 0x00400000.
constexpr std::array k_symbols = {
    // Window styles.
    Symbol{"WS_OVERLAPPED", 0x00000000},
    Symbol{"WS_POPUP", 0x80000000},
    Symbol{"WS_CHILD", 0x40000000},
    Symbol{"WS_VISIBLE", 0x10000000},
    Symbol{"WS_DISABLED", 0x08000000},
    Symbol{"WS_CLIPSIBLINGS", 0x04000000},
    Symbol{"WS_CLIPCHILDREN", 0x02000000},
    Symbol{"WS_CAPTION", 0x00C00000},
    Symbol{"WS_BORDER", 0x00800000},
    Symbol{"WS_DLGFRAME", 0x00400000},
    Symbol{"WS_VSCROLL", 0x00200000},
    Symbol{"WS_HSCROLL", 0x00100000},
    Symbol{"WS_SYSMENU", 0x00080000},
    Symbol{"WS_GROUP", 0x00020000},
    Symbol{"WS_TABSTOP", 0x00010000},
    Symbol{"WS_EX_DLGMODALFRAME", 0x00000001},
    Symbol{"WS_EX_TOPMOST", 0x00000008},
    Symbol{"WS_EX_WINDOWEDGE", 0x00000100},
    Symbol{"WS_EX_CLIENTEDGE", 0x00000200},
    Symbol{"WS_EX_CAPTIONOKBTN", 0x80000000},
    // Dialog styles.
    Symbol{"DS_ABSALIGN", 0x01},
    Symbol{"DS_SETFONT", 0x40},
    Symbol{"DS_MODALFRAME", 0x80},
    Symbol{"DS_SETFOREGROUND", 0x200},
    Symbol{"DS_CONTROL", 0x400},
    Symbol{"DS_CENTER", 0x800},
    // Static controls.
    Symbol{"SS_LEFT", 0x00},
    Symbol{"SS_CENTER", 0x01},
    Symbol{"SS_RIGHT", 0x02},
    Symbol{"SS_ICON", 0x03},
    Symbol{"SS_BLACKRECT", 0x04},
    Symbol{"SS_GRAYRECT", 0x05},
    Symbol{"SS_WHITERECT", 0x06},
    Symbol{"SS_BLACKFRAME", 0x07},
    Symbol{"SS_LEFTNOWORDWRAP", 0x0C},
    Symbol{"SS_BITMAP", 0x0E},
    Symbol{"SS_NOPREFIX", 0x80},
    Symbol{"SS_NOTIFY", 0x100},
    Symbol{"SS_CENTERIMAGE", 0x200},
    Symbol{"SS_SUNKEN", 0x1000},
    // Buttons.
    Symbol{"BS_PUSHBUTTON", 0x00},
    Symbol{"BS_DEFPUSHBUTTON", 0x01},
    Symbol{"BS_CHECKBOX", 0x02},
    Symbol{"BS_AUTOCHECKBOX", 0x03},
    Symbol{"BS_RADIOBUTTON", 0x04},
    Symbol{"BS_3STATE", 0x05},
    Symbol{"BS_AUTO3STATE", 0x06},
    Symbol{"BS_GROUPBOX", 0x07},
    Symbol{"BS_AUTORADIOBUTTON", 0x09},
    Symbol{"BS_OWNERDRAW", 0x0B},
    Symbol{"BS_LEFTTEXT", 0x20},
    Symbol{"BS_LEFT", 0x100},
    Symbol{"BS_RIGHT", 0x200},
    Symbol{"BS_CENTER", 0x300},
    Symbol{"BS_MULTILINE", 0x2000},
    Symbol{"BS_NOTIFY", 0x4000},
    // Edit fields.
    Symbol{"ES_LEFT", 0x00},
    Symbol{"ES_CENTER", 0x01},
    Symbol{"ES_RIGHT", 0x02},
    Symbol{"ES_MULTILINE", 0x04},
    Symbol{"ES_UPPERCASE", 0x08},
    Symbol{"ES_LOWERCASE", 0x10},
    Symbol{"ES_PASSWORD", 0x20},
    Symbol{"ES_AUTOVSCROLL", 0x40},
    Symbol{"ES_AUTOHSCROLL", 0x80},
    Symbol{"ES_NOHIDESEL", 0x100},
    Symbol{"ES_READONLY", 0x800},
    Symbol{"ES_WANTRETURN", 0x1000},
    Symbol{"ES_NUMBER", 0x2000},
    // Combo boxes.
    Symbol{"CBS_DROPDOWN", 0x02},
    Symbol{"CBS_DROPDOWNLIST", 0x03},
    Symbol{"CBS_SORT", 0x100},
    // List views.
    Symbol{"LVS_ICON", 0x00},
    Symbol{"LVS_REPORT", 0x01},
    Symbol{"LVS_SMALLICON", 0x02},
    Symbol{"LVS_LIST", 0x03},
    Symbol{"LVS_SINGLESEL", 0x04},
    Symbol{"LVS_SHOWSELALWAYS", 0x08},
    Symbol{"LVS_SORTASCENDING", 0x10},
    Symbol{"LVS_NOSORTHEADER", 0x8000},
    // Tree views.
    Symbol{"TVS_HASBUTTONS", 0x01},
    Symbol{"TVS_HASLINES", 0x02},
    Symbol{"TVS_LINESATROOT", 0x04},
    Symbol{"TVS_DISABLEDRAGDROP", 0x10},
    Symbol{"TVS_SHOWSELALWAYS", 0x20},
    Symbol{"TVS_CHECKBOXES", 0x100},
    // Trackbars and progress bars.
    Symbol{"TBS_AUTOTICKS", 0x01},
    Symbol{"TBS_VERT", 0x02},
    Symbol{"TBS_HORZ", 0x00},
    Symbol{"TBS_BOTH", 0x08},
    Symbol{"TBS_NOTICKS", 0x10},
    Symbol{"PBS_SMOOTH", 0x01},
    // Menu-bar buttons.
    Symbol{"TBSTATE_CHECKED", 0x01},
    Symbol{"TBSTATE_PRESSED", 0x02},
    Symbol{"TBSTATE_ENABLED", 0x04},
    Symbol{"TBSTATE_HIDDEN", 0x08},
    Symbol{"TBSTYLE_BUTTON", 0x00},
    Symbol{"TBSTYLE_SEP", 0x01},
    Symbol{"TBSTYLE_CHECK", 0x02},
    Symbol{"TBSTYLE_GROUP", 0x04},
    Symbol{"TBSTYLE_DROPDOWN", 0x08},
    Symbol{"TBSTYLE_AUTOSIZE", 0x10},
    Symbol{"I_IMAGENONE", -2},
    // Command and control ids.
    Symbol{"IDOK", 1},
    Symbol{"IDCANCEL", 2},
    Symbol{"IDC_STATIC", 0xFFFF},
};

}  // namespace

// The match is exact and case-sensitive: "ws_popup" finds nothing.
std::optional<std::int64_t> symbol_value(std::string_view name) {
    for (const Symbol& symbol : k_symbols) {
        if (symbol.name == name) {
            return symbol.value;
        }
    }
    // An unknown name must stay distinct from a name worth zero, such as WS_OVERLAPPED or SS_LEFT,
    // so callers have to test the optional and not the number.
    return std::nullopt;
}

}  // namespace tarvo::rc
