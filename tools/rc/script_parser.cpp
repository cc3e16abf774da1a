/*
 * Compiles a resource script into the tables of a ResourceSet. The text is cut into tokens, a
 * recursive-descent Parser consumes them one statement at a time and fills the set, and a last
 * pass checks that menu bars refer to things that exist. Lexing and parsing stop at the first
 * error, while the reference check gathers all it finds. Inside the parser an error travels as a
 * thrown ParseError, which compile_script turns into a "name:line: message" text. The resources
 * are handed over only when there are no errors.
 */
#include "rc/script_parser.h"

#include <array>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/resources/container_format.h"
#include "rc/script_lexer.h"
#include "rc/symbols.h"

namespace tarvo::rc {
namespace {

using platform::resources::DialogItem;
using platform::resources::DialogRect;
using platform::resources::DialogTemplate;
using platform::resources::MenuBarButton;
using platform::resources::MenuBarTemplate;
using platform::resources::MenuItem;
using platform::resources::MenuTemplate;
using platform::resources::ResourceSet;

constexpr std::uint32_t k_child_defaults = 0x40000000 | 0x10000000;  // WS_CHILD | WS_VISIBLE
constexpr std::uint32_t k_ds_setfont = 0x40;
constexpr std::uint8_t k_tbstyle_dropdown = 0x08;

// Stops the parse at the first error; never leaves compile_script.
struct ParseError {
    // The line is the one to show to the user, which is not always that of the token being looked
    // at when the error is thrown.
    std::string message;
    int line;
};

// A style expression: bits to set and bits that NOT removes from the defaults.
struct StyleBits {
    std::uint32_t set = 0;
    std::uint32_t clear = 0;

    // Bits are removed first and added second, so a bit that is named both ways ends up set. With
    // the defaults 0x50000000, "NOT 0x10000000" leaves 0x40000000.
    std::uint32_t apply(std::uint32_t defaults) const { return (defaults & ~clear) | set; }
};

// The shorthand control statements: each is CONTROL with a class and default style.
struct ControlShorthand {
    // has_text tells whether the statement begins with a caption before its id. The style holds
    // only what the control adds to k_child_defaults.
    std::string_view keyword;
    std::string_view window_class;
    std::uint32_t style;
    bool has_text;
};

// Keywords are compared exactly, so lower-case spellings are not recognised. A new shorthand needs
// only a row here, as long as it follows the same order of arguments.
constexpr std::array k_shorthands = {
    ControlShorthand{"LTEXT", "STATIC", 0x00000 | 0x20000, true},
    ControlShorthand{"CTEXT", "STATIC", 0x00001 | 0x20000, true},
    ControlShorthand{"RTEXT", "STATIC", 0x00002 | 0x20000, true},
    ControlShorthand{"PUSHBUTTON", "BUTTON", 0x00 | 0x10000, true},
    ControlShorthand{"DEFPUSHBUTTON", "BUTTON", 0x01 | 0x10000, true},
    ControlShorthand{"AUTOCHECKBOX", "BUTTON", 0x03 | 0x10000, true},
    ControlShorthand{"AUTORADIOBUTTON", "BUTTON", 0x09, true},
    ControlShorthand{"GROUPBOX", "BUTTON", 0x07, true},
    ControlShorthand{"EDITTEXT", "EDIT", 0x00 | 0x00800000 | 0x10000, false},
    ControlShorthand{"COMBOBOX", "COMBOBOX", 0x00 | 0x10000, false},
};

// Needs a token list that ends with Kind::end, which the lexer supplies whenever it reports no
// error. The position never moves past that token, so peek() always has something to return. Each
// parsing method starts at the first token of its construct and leaves the position just after the
// last.
class Parser {
  public:
    Parser(std::vector<Token> tokens, const std::filesystem::path& folder)
        : tokens_(std::move(tokens)), folder_(folder) {}

    void run() {
        while (!at(Token::Kind::end)) {
            statement();
        }
    }

    // Handed out as modifiable references so that the caller can move the results away once run()
    // has returned.
    ResourceSet& resources() { return set_; }
    std::vector<std::filesystem::path>& inputs() { return inputs_; }

  private:
    // Token access.
    const Token& peek() const { return tokens_[pos_]; }
    bool at(Token::Kind kind) const { return peek().kind == kind; }
    bool at_name(std::string_view name) const {
        return at(Token::Kind::name) && peek().spelling == name;
    }
    bool at_punct(std::string_view p) const {
        return at(Token::Kind::punct) && peek().spelling == p;
    }
    // Returns the token just consumed. The reference stays valid because the list does not change
    // after construction. At the end token the position stays where it is.
    const Token& advance() {
        const Token& token = tokens_[pos_];
        if (token.kind != Token::Kind::end) {
            ++pos_;
        }
        return token;
    }
    // Reports the line of the current token, so it has to be called before the offending token is
    // consumed. Code that has already moved on keeps the line itself and throws directly.
    [[noreturn]] void fail(const std::string& message) const {
        throw ParseError{message, peek().line};
    }

    void expect_punct(std::string_view p) {
        if (!at_punct(p)) {
            fail("expected '" + std::string(p) + "'");
        }
        advance();
    }
    bool accept_comma() {
        if (at_punct(",")) {
            advance();
            return true;
        }
        return false;
    }
    // The word and the brace are interchangeable, and nothing requires a block to close in the
    // style it was opened.
    void expect_begin() {
        if (at_name("BEGIN") || at_punct("{")) {
            advance();
            return;
        }
        fail("expected BEGIN");
    }
    // Serves as the loop condition of each block. Running out of tokens is an error here,
    // otherwise a block without END would keep its loop going on the end token.
    bool accept_end() {
        if (at_name("END") || at_punct("}")) {
            advance();
            return true;
        }
        if (at(Token::Kind::end)) {
            fail("missing END");
        }
        return false;
    }

    // Conversion comes before advance() so that a failure is reported on the line of the text.
    std::u16string text() {
        if (!at(Token::Kind::text)) {
            fail("expected a text in quotes");
        }
        std::u16string result;
        if (!utf8_to_utf16(peek().spelling, result)) {
            fail("text is not valid UTF-8");
        }
        advance();
        return result;
    }

    // Numbers: a number, a known name, a sign, or a parenthesised sum.
    std::int64_t term() {
        // The sign binds to the single term after it: "-1 + 3" is 2, while "-(1 + 3)" is -4. As
        // the method calls itself, signs may also be repeated.
        if (at_punct("-")) {
            advance();
            return -term();
        }
        if (at_punct("(")) {
            advance();
            const std::int64_t value = sum();
            expect_punct(")");
            return value;
        }
        if (at(Token::Kind::number)) {
            return advance().number;
        }
        if (at(Token::Kind::name)) {
            // Names are looked up as symbols, so wherever a number is expected a known name does
            // as well.
            const auto value = symbol_value(peek().spelling);
            if (!value) {
                fail("unknown name " + peek().spelling);
            }
            advance();
            return *value;
        }
        fail("expected a number");
    }
    // The three operators have equal rank and are applied from left to right, unlike in C: "1 | 1
    // + 1" is (1 | 1) + 1 = 2, where C would give 3. Parentheses change the grouping.
    std::int64_t sum() {
        std::int64_t value = term();
        while (at_punct("|") || at_punct("+") || at_punct("-")) {
            // Copied, as the operator is needed after the right-hand term has been consumed.
            const std::string op = advance().spelling;
            const std::int64_t right = term();
            value = op == "|" ? (value | right) : op == "+" ? value + right : value - right;
        }
        return value;
    }
    // The range is tested on the 64-bit result before the callers narrow it, so a value too large
    // is reported and never cut short. Both limits are included.
    std::int64_t ranged(std::int64_t low, std::int64_t high, const char* what) {
        // Kept because the sum leaves the position on the next token, which may stand on a later
        // line.
        const int line = peek().line;
        const std::int64_t value = sum();
        if (value < low || value > high) {
            throw ParseError{std::string(what) + " out of range: " + std::to_string(value), line};
        }
        return value;
    }
    std::uint16_t u16(const char* what) {
        return static_cast<std::uint16_t>(ranged(0, 0xFFFF, what));
    }
    std::int16_t i16(const char* what) {
        return static_cast<std::int16_t>(ranged(std::numeric_limits<std::int16_t>::min(),
                                                std::numeric_limits<std::int16_t>::max(), what));
    }
    std::uint8_t u8(const char* what) { return static_cast<std::uint8_t>(ranged(0, 0xFF, what)); }
    // A control id: -1 and IDC_STATIC both mean "no id of its own".
    std::uint16_t control_id() {
        // A negative result can only be -1, given the lower limit.
        const std::int64_t value = ranged(-1, 0xFFFF, "control id");
        return value < 0 ? platform::resources::k_no_item_id : static_cast<std::uint16_t>(value);
    }

    // Operands are read with term() and not sum(), since each may have its own NOT. "NOT
    // 0x10000000 | 0x1" clears the first value and sets the second; the NOT does not reach across
    // the bar. Only "|" joins operands here, so "+" and "-" need parentheses. The loop condition
    // consumes the bar before going round again.
    StyleBits style() {
        StyleBits bits;
        do {
            bool negate = false;
            if (at_name("NOT")) {
                advance();
                negate = true;
            }
            const auto value = static_cast<std::uint32_t>(term());
            (negate ? bits.clear : bits.set) |= value;
        } while (at_punct("|") && (advance(), true));
        return bits;
    }

    // The four values are separated by commas. A comma after the height is left for the caller, to
    // whom it announces optional arguments.
    DialogRect rect() {
        DialogRect r;
        r.x = i16("x");
        expect_punct(",");
        r.y = i16("y");
        expect_punct(",");
        r.cx = i16("width");
        expect_punct(",");
        r.cy = i16("height");
        return r;
    }

    // Statements.
    void statement() {
        // These two keywords are tested first because the other statements begin with an id, and
        // an id may be a name. A misspelled keyword is therefore looked up as a symbol and
        // normally reported as an unknown name.
        if (at_name("LANGUAGE")) {
            advance();
            // A later LANGUAGE statement replaces the value of an earlier one; it applies to the
            // set as a whole.
            set_.language = u16("language");
            // A sub-language after a comma is accepted for familiarity.
            if (accept_comma()) {
                // Parsed only to step over it; the value is dropped.
                sum();
            }
            return;
        }
        if (at_name("STRINGTABLE")) {
            advance();
            string_table();
            return;
        }
        // Remembered for the duplicate and unknown-kind errors, which are found after the position
        // has moved on.
        const int line = peek().line;
        const std::uint32_t id = u16("resource id");
        if (!at(Token::Kind::name)) {
            fail("expected a resource kind after the id");
        }
        const std::string kind = advance().spelling;
        if (kind == "MENU") {
            // The body is parsed in full before the id is tested, so an error inside it is
            // reported ahead of a duplicate. Each kind has its own table: a menu 100 and a dialog
            // 100 can exist side by side, two menus 100 cannot.
            add(set_.menus, id, menu(), line, "menu");
        } else if (kind == "MENUBAR") {
            add(set_.menu_bars, id, menu_bar(), line, "menu bar");
        } else if (kind == "DIALOG" || kind == "DIALOGEX") {
            add(set_.dialogs, id, dialog(), line, "dialog");
        } else if (kind == "BITMAP") {
            add(set_.bitmaps, id, image_file(), line, "bitmap");
        } else if (kind == "ICON") {
            add(set_.icons, id, image_file(), line, "icon");
        } else {
            throw ParseError{"unknown resource kind " + kind, line};
        }
    }

    // emplace leaves an existing entry alone and answers false, which becomes the duplicate error.
    // The first definition is never overwritten.
    template <typename Map, typename Value>
    void add(Map& map, std::uint32_t id, Value value, int line, const char* what) {
        if (!map.emplace(id, std::move(value)).second) {
            throw ParseError{std::string("duplicate ") + what + " " + std::to_string(id), line};
        }
    }

    void string_table() {
        expect_begin();
        while (!accept_end()) {
            const int line = peek().line;
            const std::uint32_t id = u16("text id");
            // The comma between id and text is optional.
            accept_comma();
            // All string tables of a script fill the same map, so an id may not be repeated in a
            // second table either.
            add(set_.strings, id, text(), line, "text");
        }
    }

    MenuTemplate menu() {
        MenuTemplate result;
        result.items = menu_items(0);
        return result;
    }

    std::vector<MenuItem> menu_items(int depth) {
        // The top level has depth 0 and each popup adds one. The limit itself is still allowed;
        // the test also bounds the recursion.
        if (depth > platform::resources::k_max_menu_depth) {
            fail("menus nest too deep");
        }
        std::vector<MenuItem> items;
        expect_begin();
        while (!accept_end()) {
            MenuItem item;
            if (at_name("POPUP")) {
                advance();
                item.is_popup = true;
                item.text = text();
                // Options stand between the popup's text and its BEGIN.
                menu_options(item);
                item.popup = menu_items(depth + 1);
            } else if (at_name("MENUITEM")) {
                advance();
                if (at_name("SEPARATOR")) {
                    advance();
                    // A separator takes no text, command or options; those members keep their
                    // defaults.
                    item.separator = true;
                } else {
                    item.text = text();
                    expect_punct(",");
                    item.command = u16("command id");
                    menu_options(item);
                }
            } else {
                fail("expected POPUP or MENUITEM");
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    // Commas before the options may be left out, so both ", GRAYED, CHECKED" and "GRAYED CHECKED"
    // are read. Once a comma has been taken an option has to follow, which makes a trailing comma
    // an error. Repeating an option only sets the same flag again.
    void menu_options(MenuItem& item) {
        while (accept_comma() || at_name("GRAYED") || at_name("CHECKED")) {
            if (at_name("GRAYED")) {
                item.grayed = true;
            } else if (at_name("CHECKED")) {
                item.checked = true;
            } else {
                fail("expected GRAYED or CHECKED");
            }
            advance();
        }
    }

    // id MENUBAR menu-id BEGIN BUTTON command, image, state, style, caption text id,
    // popup index ... END
    MenuBarTemplate menu_bar() {
        MenuBarTemplate bar;
        // The menu and the caption texts may be defined further down in the script, so these
        // references are checked only after the whole of it has been read.
        bar.menu_id = u16("menu id");
        expect_begin();
        while (!accept_end()) {
            if (!at_name("BUTTON")) {
                fail("expected BUTTON");
            }
            advance();
            MenuBarButton button;
            button.command = u16("command id");
            expect_punct(",");
            button.image = i16("image index");
            expect_punct(",");
            button.state = u8("button state");
            expect_punct(",");
            button.style = u8("button style");
            expect_punct(",");
            button.caption_id = u16("caption text id");
            expect_punct(",");
            button.popup_index = u16("popup index");
            bar.buttons.push_back(button);
        }
        return bar;
    }

    // The rectangle comes first, then the optional statements in any order. When one is repeated,
    // the last counts. The first token that is none of them ends the list and has to open the
    // block of controls.
    DialogTemplate dialog() {
        DialogTemplate result;
        result.rect = rect();
        bool has_style = false;
        while (true) {
            if (at_name("STYLE")) {
                advance();
                // There are no defaults to remove bits from here, so NOT has no effect in a
                // dialog's own style.
                result.style = style().apply(0);
                has_style = true;
            } else if (at_name("EXSTYLE")) {
                advance();
                result.ex_style = style().apply(0);
            } else if (at_name("CAPTION")) {
                advance();
                result.caption = text();
            } else if (at_name("FONT")) {
                advance();
                result.font_size = u16("font size");
                expect_punct(",");
                result.font_face = text();
            } else {
                break;
            }
        }
        // A flag is used instead of a test for zero so that an explicit STYLE 0 is kept.
        if (!has_style) {
            result.style = 0x80000000 | 0x00C00000;  // WS_POPUP | WS_CAPTION
        }
        // Done after the default has been chosen, so the bit reaches both kinds of style. A script
        // that names a font need not set it, and a font with an empty face name does not add it.
        if (!result.font_face.empty()) {
            result.style |= k_ds_setfont;
        }
        expect_begin();
        while (!accept_end()) {
            result.items.push_back(control());
        }
        return result;
    }

    DialogItem control() {
        if (!at(Token::Kind::name)) {
            fail("expected a control");
        }
        // The keyword is consumed before it is known to be valid, which matters for the error at
        // the end.
        const std::string keyword = advance().spelling;
        DialogItem item;
        if (keyword == "CONTROL") {
            // CONTROL text, id, class, style, x, y, cx, cy [, extended style]
            item.text = text();
            expect_punct(",");
            item.id = control_id();
            expect_punct(",");
            item.window_class = text();
            expect_punct(",");
            // The child and visible bits are present unless the script removes them with NOT.
            item.style = style().apply(k_child_defaults);
            expect_punct(",");
            item.rect = rect();
            if (accept_comma()) {
                item.ex_style = style().apply(0);
            }
            return item;
        }
        for (const ControlShorthand& shorthand : k_shorthands) {
            if (shorthand.keyword != keyword) {
                continue;
            }
            // KEYWORD [text,] id, x, y, cx, cy [, style [, extended style]]
            if (shorthand.has_text) {
                item.text = text();
                expect_punct(",");
            }
            // From here on the shorthands with and without text have the same arguments.
            item.id = control_id();
            expect_punct(",");
            item.rect = rect();
            // The class names in the table are plain ASCII, so widening each character gives
            // correct UTF-16.
            item.window_class.assign(shorthand.window_class.begin(), shorthand.window_class.end());
            StyleBits bits;
            // An extended style can only follow a style. With neither given, `bits` stays empty
            // and the defaults pass through unchanged.
            if (accept_comma()) {
                bits = style();
                if (accept_comma()) {
                    item.ex_style = style().apply(0);
                }
            }
            // The shorthand's own bits count as defaults too, so NOT can take them away:
            // PUSHBUTTON starts from 0x50010000, and "NOT 0x10000" leaves 0x50000000.
            item.style = bits.apply(k_child_defaults | shorthand.style);
            return item;
        }
        // The keyword is already behind the position, so its line comes from the previous token;
        // fail() would name the line of the token after it.
        throw ParseError{"unknown control " + keyword, tokens_[pos_ - 1].line};
    }

    // The bytes are taken as they are in the file, with no look at the image format.
    std::vector<std::uint8_t> image_file() {
        if (!at(Token::Kind::text)) {
            fail("expected a file name in quotes");
        }
        // A relative name is resolved against the folder given to the parser; an absolute one
        // replaces it, as the path operator does.
        const std::filesystem::path path = folder_ / std::filesystem::path(peek().spelling);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // The file name has not been consumed yet, so the error points at its line.
            fail("cannot read " + path.string());
        }
        advance();
        inputs_.push_back(path);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>());
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::filesystem::path folder_;
    ResourceSet set_;
    // The image files opened, in the order of the script. A file used twice is listed twice.
    std::vector<std::filesystem::path> inputs_;
};

// References that a typo would break: a menu bar's menu, its captions and
// its drop-down popups.
void check_references(const ResourceSet& set, std::vector<std::string>& errors,
                      std::string_view name) {
    for (const auto& [id, bar] : set.menu_bars) {
        const auto menu = set.menus.find(bar.menu_id);
        const std::string where = std::string(name) + ": menu bar " + std::to_string(id) + ": ";
        if (menu == set.menus.end()) {
            errors.push_back(where + "no menu " + std::to_string(bar.menu_id));
            // Without the menu there is nothing to measure popup indexes against, so the rest of
            // this bar is skipped and the next one is checked.
            continue;
        }
        for (const MenuBarButton& button : bar.buttons) {
            // Caption id 0 stands for a button without a caption and needs no text.
            if (button.caption_id != 0 && !set.strings.contains(button.caption_id)) {
                errors.push_back(where + "no text " + std::to_string(button.caption_id));
            }
            // The popup index matters only for buttons with the drop-down bit; others may hold any
            // value. It counts the menu's top-level items from zero, so with three items 2 is the
            // last one accepted.
            if ((button.style & k_tbstyle_dropdown) != 0 &&
                button.popup_index >= menu->second.items.size()) {
                errors.push_back(where + "no popup " + std::to_string(button.popup_index));
            }
        }
    }
}

}  // namespace

ScriptResult compile_script(std::string_view text, std::string_view name,
                            const std::filesystem::path& folder) {
    ScriptResult result;
    LexResult lexed = lex_script(text);
    // The parser must not see these tokens: after a lexer error the list has no end token to stop
    // at.
    if (!lexed.error.empty()) {
        result.errors.push_back(std::string(name) + ":" + std::to_string(lexed.error_line) + ": " +
                                lexed.error);
        return result;
    }
    Parser parser(std::move(lexed.tokens), folder);
    try {
        parser.run();
    } catch (const ParseError& error) {
        result.errors.push_back(std::string(name) + ":" + std::to_string(error.line) + ": " +
                                error.message);
        return result;
    }
    // Runs on the complete set, before anything is moved out of it. Its errors carry the script's
    // name but no line, since the set does not record where things were defined.
    check_references(parser.resources(), result.errors, name);
    if (result.errors.empty()) {
        result.resources = std::move(parser.resources());
    }
    // The list of files read is passed on even when a reference check failed, but not after a
    // lexer or parse error, which returns earlier.
    result.inputs = std::move(parser.inputs());
    return result;
}

}  // namespace tarvo::rc
