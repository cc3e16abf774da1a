#include "app/program.h"

#include <QApplication>
#include <QStringList>
#include <atomic>
#include <cstdlib>

#include "app/command_line.h"
#include "app/crash_warning.h"
#include "app/device_screen.h"
#include "app/headless.h"
#include "app/main_window.h"
#include "app/main_window_host.h"
#include "app/program_links.h"
#include "app/shell_services.h"
#include "app/single_instance.h"
#include "gauges/catalogue/gauge_catalogue.h"
#include "gauges/catalogue/program_figures.h"
#include "gauges/catalogue/time_gauge.h"
#include "gauges/gauge.h"
#include "gauges/gauge_drawing.h"
#include "gauges/page/gauges_pane.h"
#include "gauges/ui/gauges_report.h"
#include "gps/pages/compass_pane.h"
#include "gps/pages/satellites_pane.h"
#include "gps/tray/tray_status_icon.h"
#include "map/atlas/atlas_map.h"
#include "map/page/map_keys.h"
#include "map/page/map_page.h"
#include "nav/units.h"
#include "nav/waypoint_store.h"
#include "platform/clock.h"
#include "platform/device_folders.h"
#include "platform/draw/font_faces.h"
#include "platform/faults/fault_guard.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "platform/resources/language.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"
#include "settings/language_setting.h"
#include "settings/settings.h"
#include "ui/dialog_screen.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"
#include "ui/messages/describe_fault.h"
#include "ui/messages/message_box.h"
#include "ui/messages/message_handler.h"
#include "ui/messages/program_caption.h"
#include "ui/navigation_title.h"
#include "ui/qt_translations.h"
#include "ui/wait_cursor.h"

namespace tarvo::app {

namespace {

unsigned g_startup_duration = 0;

// The icon a window fault takes out of the tray before the process ends.
std::atomic<gps::tray::TrayStatusIcon*> g_fault_icon{nullptr};

void remove_icon_before_fault_exit(faults::FaultExit how) {
    // Inside a signal handler nothing of Qt is safe; the tray drops the icon
    // of a process that is gone by itself.
    if (how != faults::FaultExit::after_exception) {
        return;
    }
    if (gps::tray::TrayStatusIcon* icon = g_fault_icon.load()) {
        icon->removeStatusIcon();
    }
}

// "The folder %s cannot be written..." with the device root and the error.
constexpr std::uint32_t k_text_unusable_device_root = 2170;
// "The settings file was damaged and has been kept as %s..."
constexpr std::uint32_t k_text_settings_damaged = 2172;

// The command line as one text, as the system hands it over: the arguments
// after the program's name, joined by spaces.
std::u16string joined_arguments() {
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) {
        args.removeFirst();
    }
    return args.join(QLatin1Char(' ')).toStdU16String();
}

// The one record of the screen that every pixel size and every dialog
// layout reads.
void measure_screen(const DeviceScreen& screen) {
    ui::ScreenMetrics& metrics = ui::screen_metrics();
    metrics = {screen.width, screen.height, screen.scale(), screen.scale()};
    ui::set_dialog_screen(metrics);
    ui::scale_popups(metrics);
}

// The warning when the last run did not end in order; "SafeExit" then stays
// false while this one runs.
void check_previous_run(bool unattended) {
    // A damaged settings file was put aside when it was first read: the run
    // starts on defaults, and the user is told where the old file is.
    if (const auto damaged = platform::registry::take_damaged_copy()) {
        platform::show_message(
            platform::MessageKind::warning,
            platform::format(platform::load_string(k_text_settings_damaged), *damaged));
    }
    if (!settings::get_bool(u"SafeExit", true)) {
        show_crash_warning(unattended);
    }
    settings::set_bool(u"SafeExit", false);
}

// The launcher, "PathZazu" and the font file; failures are ignored.
void install_shell_files() {
    const std::u16string program = quoted_program_path();
    install_launcher(program);
    settings::set_string(u"PathZazu", program);
    install_font_file();
}

// The map named on the command line, else the one open when the program
// last ran.
void open_start_map(const CommandLine& line) {
    if (line.kind == CommandLine::Kind::atlas) {
        map::open_map_on_page(line.path, true);
        return;
    }
    if (line.kind == CommandLine::Kind::map_file) {
        map::open_map_on_page(line.path, false);
        return;
    }
    const std::u16string name = settings::get_string(u"MapFileName", 260);
    if (!name.empty()) {
        const bool is_atlas = settings::get_bool(u"MapIsAtlas", false);
        const ui::WaitCursor wait;
        map::open_map_on_page(name, is_atlas);
    }
}

// A headless run on a machine without a display: Qt would abort looking for
// one, so the offscreen platform stands in unless the user named another.
void choose_headless_platform() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != 0;
    };
    if (set("TARVO_SCREENSHOT") && !set("QT_QPA_PLATFORM") && !set("DISPLAY") &&
        !set("WAYLAND_DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// Without a device root the program can neither tell whether another copy
// runs nor keep anything; the user is told why before it ends. Nothing of the
// root is touched: the language is the user's own.
void report_unusable_root(int error) {
    platform::select_language(platform::user_default_language());
    messages::load_program_caption();
    const Installed<platform::MessageHandler> boxes(platform::set_message_handler,
                                                    messages::message_box_handler());
    platform::show_message(platform::MessageKind::error,
                           platform::format(platform::load_string(k_text_unusable_device_root),
                                            platform::device_root(), error));
}

// Every message the window thread dispatches runs inside the window guard:
// a fault there is reported, "SafeExit" stays false and the process ends
// with 3.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        faults::guard_window_message([&] { handled = QApplication::notify(receiver, event); },
                                     messages::report_window_fault);
        return handled;
    }
};

}  // namespace

// What the program stands on before its window exists. The members are the
// steps of start-up in their order; shutdown undoes them backwards.
struct Program::Ground {
    explicit Ground(bool unattended);

    DeviceScreen screen;
    Step screen_measured;
    // The resources of the "Language" setting, and the caption in them.
    Step language_selected;
    // Qt's own texts (Yes, No, Cancel...) in the language of ours.
    Link qt_translations;
    // Core code's messages become message boxes.
    Installed<platform::MessageHandler> message_handler;
    Link settings_key;
    Step previous_run_checked;
    Step font_stand_ins;
    // The shared fonts, pens and brushes.
    Link drawing_objects;
    Link gauge_types;
    // The "time" gauge writes the user's time format.
    Link time_of_day_format;
    Link gauge_drawing_objects;
    Step shell_files;
    // The window with its menu bar and timers; without a menu bar start-up
    // stops here.
    MainWindow window;
};

Program::Ground::Ground(bool unattended)
    : screen(DeviceScreen::from_environment()),
      screen_measured([this] { measure_screen(screen); }),
      language_selected([] {
          platform::select_language(settings::language_setting());
          messages::load_program_caption();
      }),
      qt_translations([] { ui::install_qt_translations(); }, [] { ui::remove_qt_translations(); }),
      message_handler(platform::set_message_handler, messages::message_box_handler()),
      settings_key([] { settings::open_settings(); }, [] { settings::close_settings(); }),
      previous_run_checked([unattended] { check_previous_run(unattended); }),
      font_stand_ins([] { platform::install_font_stand_ins(); }),
      drawing_objects([] { ui::create_drawing_objects(); }, [] { ui::release_drawing_objects(); }),
      gauge_types([] { gauges::register_gauge_types(); }, [] { gauges::unregister_gauge_types(); }),
      time_of_day_format([] { gauges::set_time_of_day_format(gauges::locale_time_of_day); },
                         [] { gauges::set_time_of_day_format({}); }),
      gauge_drawing_objects([] { gauges::create_gauge_drawing_objects(); },
                            [] { gauges::delete_gauge_drawing_objects(); }),
      shell_files([] { install_shell_files(); }),
      window(screen, {&map::map_page(), &gauges::gauges_page(), &gps::compass_page(),
                      &gps::satellites_page()}) {}

// The pages and services linked to the main window, in start-up order up to
// the first map image; shutdown undoes them backwards.
struct Program::Wiring {
    Wiring(MainWindow& window, SingleInstance& instance, const CommandLine& line,
           std::uint32_t start_tick, const std::optional<HeadlessRun>& headless);

    MainWindow& window;
    // Message boxes without an owner belong to the main window.
    Link message_owner;
    // "mapsincache" follows the atlas's cache.
    Installed<atlas::CacheCountPublisher> atlas_cache_count;
    // Dialogs put their caption in the title while open and give the page's
    // title back when they close.
    Link navigation_title;
    // A later start brings this window to the front.
    Link raise_requests;
    MainWindowHost host;
    Link pages_hosted;
    Link gauges;
    Link gauge_report_command;
    map::MapKeyFilter map_keys;
    Link atlas_opener;
    Link map_menu_commands;
    Link option_menu_commands;
    // Every page created, the stored one current.
    Link pages;
    Step units_loaded;
    Step shown;
    // A tap on the tray icon brings the window to the front.
    gps::tray::TrayStatusIcon status_icon;
    Link status_icon_shown;
    // A window fault ends the process at once: the icon leaves the tray first.
    Link status_icon_fault_exit;
    Link status_icon_fed;
    GaugeFanOut gauge_feed;
    Link gauges_fed;
    Link notices;
    Step start_map_opened;
    Link receiver_menu_commands;
    Link receiver;
    nav::WaypointStore waypoints;
    Step waypoints_loaded;
    Link navigation;
    Link navigation_menu_commands;
    Link route_overlay;
    // The menu state, the first map image and, headless, the screenshot.
    Step first_image;
};

Program::Wiring::Wiring(MainWindow& main_window, SingleInstance& instance, const CommandLine& line,
                        std::uint32_t start_tick, const std::optional<HeadlessRun>& headless)
    : window(main_window),
      message_owner([this] { messages::set_main_window(&window); },
                    [] { messages::set_main_window(nullptr); }),
      atlas_cache_count(atlas::set_cache_count_publisher,
                        [](std::uint32_t count) { gauges::set_atlas_maps_loaded(count); }),
      navigation_title(
          [this] {
              ui::set_navigation_shell(&window, [this] {
                  const auto id =
                      static_cast<std::uint32_t>(window.pages().current().title_text_id());
                  return QString::fromStdU16String(platform::load_string(id).substr(0, 256));
              });
          },
          [] { ui::set_navigation_shell(nullptr, {}); }),
      raise_requests(
          [this, &instance] { instance.on_raise_request([this] { window.bring_to_front(); }); },
          [&instance] { instance.on_raise_request({}); }),
      host(window),
      pages_hosted(page_hosts(host)),
      gauges(gauge_links(window)),
      gauge_report_command(gauge_commands(window)),
      map_keys(window, [this](int id) { window.run_command(id); }),
      atlas_opener(atlas_opening(window)),
      map_menu_commands(map_commands(window)),
      option_menu_commands(option_commands(window)),
      pages(
          [this] {
              window.pages().create_pages();
              window.pages().restore_current_page();
          },
          [this] { window.pages().destroy_pages(); }),
      units_loaded([] { nav::load_units(); }),
      shown([this] { window.bring_to_front(); }),
      status_icon([this] { window.bring_to_front(); }),
      status_icon_shown([this] { status_icon.addStatusIcon(); },
                        [this] { status_icon.removeStatusIcon(); }),
      status_icon_fault_exit(
          [this] {
              g_fault_icon.store(&status_icon);
              faults::set_fault_exit_hook(remove_icon_before_fault_exit);
          },
          [] {
              faults::set_fault_exit_hook(nullptr);
              g_fault_icon.store(nullptr);
          }),
      status_icon_fed(status_icon_link(status_icon)),
      gauge_feed(),
      gauges_fed(gauge_feed_link(gauge_feed)),
      notices(notice_link(window)),
      start_map_opened([&line] { open_start_map(line); }),
      receiver_menu_commands(receiver_commands(window)),
      receiver(receiver_threads()),
      waypoints(),
      waypoints_loaded([this] { waypoints.loadWaypoints(); }),
      navigation(navigation_links(window, waypoints)),
      navigation_menu_commands(navigation_commands(window, waypoints)),
      route_overlay(map_overlay()),
      first_image([this, start_tick, &headless] {
          window.update_menu_state();
          // Start-up ends here; the first map image is the map's own time
          // ("maprenderingtime").
          g_startup_duration = platform::tick_count() - start_tick;
          gauges::set_startup_duration(g_startup_duration);
          {
              const ui::WaitCursor wait;
              map::render_map_image();
          }
          if (headless) {
              schedule_screenshot(window, *headless);
          }
      }) {}

Program::Program(const CommandLine& line, std::uint32_t start_tick,
                 const std::optional<HeadlessRun>& headless)
    : root_error_(platform::device_root_error()),
      instance_(root_error_ == 0 ? SingleInstance::claim(line.is_restart()) : nullptr) {
    if (root_error_ != 0) {
        report_unusable_root(root_error_);
        return;
    }
    if (!instance_) {
        return;
    }
    ground_ = std::make_unique<Ground>(headless.has_value());
    if (!ground_->window.has_menu_bar()) {
        platform::show_message(platform::MessageKind::error, u"Couldn't create menu bar");
        return;
    }
    wiring_ = std::make_unique<Wiring>(ground_->window, *instance_, line, start_tick, headless);
}

Program::~Program() = default;

int Program::run() {
    if (root_error_ != 0) {
        return 1;
    }
    if (!instance_) {
        return -1;
    }
    if (!wiring_) {
        return 1;
    }
    return QApplication::exec();
}

unsigned startup_duration() {
    return g_startup_duration;
}

int run_program(int argc, char** argv) {
    const std::uint32_t start = platform::tick_count();
    choose_headless_platform();
    GuardedApplication application(argc, argv);
    return faults::guard_program(
        [start] {
            const CommandLine line = CommandLine::parse(joined_arguments());
            // Nobody at the screen: every message of the process, a fault's
            // report included, goes to standard error.
            const std::optional<HeadlessRun> headless = HeadlessRun::from_environment();
            if (headless) {
                answer_messages_unattended();
            }
            Program program(line, start, headless);
            return program.run();
        },
        messages::report_program_fault);
}

}  // namespace tarvo::app
