#pragma once

// The main window's own commands. A later piece of the program adds the
// handler of the command it owns; a command without a handler is shown
// greyed, so no menu item pretends to work.

#include <functional>
#include <map>

namespace tarvo::app {

namespace command {
inline constexpr int file_menu = 400;
inline constexpr int view_menu = 401;
inline constexpr int tools_menu = 402;
inline constexpr int zoom_in = 40001;
inline constexpr int zoom_out = 40002;
inline constexpr int about = 40003;
inline constexpr int exit = 40009;
inline constexpr int options = 40010;
inline constexpr int save_point = 40011;
inline constexpr int waypoints = 40020;
inline constexpr int open_atlas = 40022;
inline constexpr int stop_navigation = 40024;
inline constexpr int save_gauges = 40026;
inline constexpr int about_map = 40037;
inline constexpr int full_screen = 40051;
inline constexpr int connect_gps = 40052;
inline constexpr int help = 40073;
inline constexpr int open_map = 57601;
inline constexpr int first_page = 2000;
inline constexpr int last_page = 2009;
}  // namespace command

class CommandTable {
  public:
    using Handler = std::function<void()>;
    using Enabled = std::function<bool()>;
    using Checked = std::function<bool()>;

    void set(int id, Handler handler, Enabled enabled = {}, Checked checked = {}) {
        entries_[id] = {std::move(handler), std::move(enabled), std::move(checked)};
    }
    // A piece of the program that goes takes its commands with it.
    void remove(int id) { entries_.erase(id); }
    bool has(int id) const { return entries_.count(id) != 0; }
    bool enabled(int id) const {
        const auto it = entries_.find(id);
        return it != entries_.end() && (!it->second.enabled || it->second.enabled());
    }
    // Whether the command shows as checked (menu tick, pressed button).
    bool checked(int id) const {
        const auto it = entries_.find(id);
        return it != entries_.end() && it->second.checked && it->second.checked();
    }
    // False when the table has no handler for the command.
    bool run(int id) const {
        const auto it = entries_.find(id);
        if (it == entries_.end()) {
            return false;
        }
        it->second.handler();
        return true;
    }

  private:
    struct Entry {
        Handler handler;
        Enabled enabled;
        Checked checked;
    };
    std::map<int, Entry> entries_;
};

}  // namespace tarvo::app
