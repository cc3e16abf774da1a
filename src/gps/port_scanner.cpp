#include "gps/port_scanner.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gps/detail/never_destroyed.h"
#include "gps/gps_protocol.h"
#include "gps/gps_state.h"
#include "gps/gpsd_binding.h"
#include "gps/receiver_log.h"
#include "platform/clock.h"
#include "platform/com_port.h"
#include "platform/device_watch.h"
#include "platform/event_flag.h"
#include "platform/faults/fault_guard.h"
#include "platform/format.h"
#include "platform/resources/strings.h"
#include "platform/serial_devices.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform/user_messages.h"
#include "settings/settings.h"

namespace tarvo::gps {

namespace {

constexpr std::uint32_t k_poll_ms = 20;
constexpr std::uint32_t k_lost_pause_ms = 2000;
constexpr std::uint32_t k_retry_ms = 1000;
constexpr std::uint32_t k_stop_wait_ms = 2000;
constexpr std::uint32_t k_watch_interval_ms = 2000;
constexpr std::size_t k_block_size = 4096;

enum WorkerResult : int { worker_done = 0, worker_open_failed = 1, worker_fault = 2 };
enum ReadLoopResult : int { loop_data_failed = 0, loop_stopped = 1 };

// What a reader thread shares with those who started it.
struct ReaderLink {
    explicit ReaderLink(int port) : com(port) {}
    const int com;
    platform::EventFlag done;
    // The device watch saw the port's device go or come: the reader looks
    // at its handle at once instead of at the end of the attempt.
    std::atomic<bool> deviceNews{false};
};

struct Reader {
    std::thread thread;
    std::shared_ptr<ReaderLink> link;
};

// What the reader threads share.
struct Scanner {
    platform::EventFlag stopEvent;
    platform::EventFlag foundEvent;
    std::atomic<bool> stopping{true};
    std::atomic<std::uint32_t> generation{0};
    std::mutex readersMutex;
    std::vector<Reader> readerHandles;
    platform::InterlockedCounter readerCount;
    platform::InterlockedCounter activeReaders;
    std::thread watchThread;
    std::mutex watchFolderMutex;
    std::string watchFolder = "/dev";
    std::atomic<platform::WaitClock*> clock{nullptr};
};

Scanner& scanner() {
    static detail::NeverDestroyed<Scanner> instance;
    return instance.get();
}

platform::WaitClock& scan_clock() {
    platform::WaitClock* clock = scanner().clock.load();
    return clock != nullptr ? *clock : platform::system_wait_clock();
}

// True when the stop event was set within `timeout_ms` of the scan clock.
bool wait_for_stop(std::uint32_t timeout_ms) {
    return scan_clock().wait(scanner().stopEvent, nullptr, timeout_ms) == 0;
}

void show_no_connection() {
    if (ReceiverStatusIcon* icon = gps_state().status_icon()) {
        icon->showNoConnection();
    }
}

void show_satellites_used(int count) {
    if (ReceiverStatusIcon* icon = gps_state().status_icon()) {
        icon->showSatellitesUsed(count);
    }
}

// After a loss the connected port waits a little before searching again, but
// a stop still ends it at once.
ReadLoopResult lose_receiver(GpsProtocol& handler, std::uint32_t text) {
    Scanner& s = scanner();
    s.foundEvent.reset();
    gps_state().setStatus(text);
    show_no_connection();
    wait_for_stop(k_lost_pause_ms);
    handler.close();
    return loop_data_failed;
}

ReadLoopResult read_loop(GpsProtocol& handler, const ProtocolType& type, platform::ComPort& port,
                         ReaderLink& link) {
    Scanner& s = scanner();
    const int com = link.com;
    const std::u16string name = type.displayName();
    gps_state().setStatus(text_searching, name);
    // A port whose device is away has nothing to configure; the attempt
    // reads nothing and ends as for a silent receiver.
    if (port.is_open()) {
        if (!port.purge()) {
            gpsLog(u"%s purge failed (%d)", platform::com_port_name(com), port.error());
        }
        handler.port = &port;
    }
    handler.open();

    std::array<std::uint8_t, k_block_size> block;
    bool searching = true;
    for (;;) {
        const bool event =
            scan_clock().wait(s.stopEvent, searching ? &s.foundEvent : nullptr, k_poll_ms) >= 0;
        if (event) {
            handler.close();
            return loop_stopped;
        }
        // A connected receiver whose device or connection has gone is lost
        // now, not after 5 s of silence; so is a searching one when the
        // watch says its device went or came back. (A searching port that
        // cannot come back waits out its silence, so that a gpsd that is
        // not running is not asked again and again.)
        const bool news = link.deviceNews.exchange(false);
        if ((news || !searching) && port.device_gone()) {
            if (!searching) {
                return lose_receiver(handler, text_no_data);
            }
            handler.close();
            return loop_data_failed;
        }
        // A port whose device has gone reads as silent: the data clock
        // then runs out as it does for a receiver that stopped talking.
        const std::size_t waiting = port.bytes_waiting().value_or(0);
        std::size_t got = 0;
        if (waiting > 0) {
            got = port.read(block.data(), std::min(waiting, block.size())).value_or(0);
        }
        if (got == 0) {
            if (handler.feed(nullptr, 0) != FeedResult::failure) {
                continue;
            }
            if (!searching) {
                return lose_receiver(handler, text_no_data);
            }
            handler.close();
            return loop_data_failed;
        }
        if (gps_log_enabled()) {
            gpsLog(k_received_line, com, static_cast<int>(got),
                   escape_received_bytes(block.data(), got));
        }
        const FeedResult result = handler.feed(block.data(), got);
        if (result == FeedResult::failure) {
            if (!searching) {
                return lose_receiver(handler, text_protocol_error);
            }
            handler.close();
            return loop_data_failed;
        }
        if (searching && result == FeedResult::recognised) {
            searching = false;
            s.foundEvent.set();  // ends the search on every other port
            gps_state().setStatus(text_connected, name, com);
            show_satellites_used(0);
        }
    }
}

// A port whose device went away is opened again before the next attempt,
// so a receiver that is plugged back in (under the same bound path, or the
// same node) is found again without the search being restarted.
void reopen_if_gone(platform::ComPort& port, ReaderLink& link, const std::u16string& port_name) {
    // What the watch said until now is answered here; only later news
    // may end the coming attempt early.
    link.deviceNews.store(false);
    if (!port.device_gone()) {
        return;
    }
    if (port.is_open()) {
        gpsLog(u"%s closed", port_name);
    }
    if (port.reopen()) {
        gpsLog(u"%s open", port_name);
    } else {
        gpsLog(u"%s failed (%d)", port_name, port.error());
    }
}

WorkerResult port_worker(ReaderLink& link) {
    Scanner& s = scanner();
    const int com = link.com;
    const std::u16string port_name = platform::com_port_name(com);
    const std::unique_ptr<platform::ComPort> opened = platform::open_com_port(com);
    platform::ComPort& port = *opened;
    if (port.is_open()) {
        gpsLog(u"%s open", port_name);
    } else {
        gpsLog(u"%s failed (%d)", port_name, port.error());
        // A service that is not up yet (gpsd) is asked again at every
        // attempt; a device that is not there comes back through the watch.
        if (!port.reconnects()) {
            return worker_open_failed;
        }
    }
    bool leave = false;
    while (!leave && !s.stopping.load()) {
        bool any_enabled = false;
        for (const ProtocolType* type = protocolList(); type != nullptr && !s.stopping.load();
             type = type->next) {
            if (!protocol_enabled(*type)) {
                continue;
            }
            any_enabled = true;
            reopen_if_gone(port, link, port_name);
            std::unique_ptr<GpsProtocol> handler = type->create(scan_clock().ticks());
            const ReadLoopResult result = read_loop(*handler, *type, port, link);
            handler.reset();
            if (result == loop_stopped) {
                leave = true;
                break;
            }
            gps_state().positionLost();
        }
        if (!leave && !any_enabled && !s.stopping.load()) {
            gps_state().setStatus(text_protocols_disabled);
            wait_for_stop(k_retry_ms);
        }
    }
    gpsLog(u"%s closed", port_name);
    port.close();
    return worker_done;
}

// The reader guard's report, shown with text 2009 and the port number.
void report_fault(std::u16string_view report, std::uintptr_t com) {
    platform::show_message(
        platform::MessageKind::error,
        platform::format(platform::load_string(text_reader_fault), static_cast<int>(com), report));
}

// The reader was counted in `activeReaders` before its thread began.
void reader_thread(std::shared_ptr<ReaderLink> link) {
    Scanner& s = scanner();
    // Linux does not let an ordinary process raise a thread above normal
    // priority; the 20 ms polls keep the port drained all the same.
    const int result = faults::guard_reader(
        static_cast<std::uintptr_t>(link->com),
        [&link] { return static_cast<int>(port_worker(*link)); }, report_fault);
    if (s.activeReaders.decrement() == 0) {
        // Readers that end because the search stops leave the status to the
        // stop: the port that happened to end last says nothing of the rest.
        if (result == worker_open_failed && !s.stopping.load()) {
            gps_state().setStatus(text_no_port_opened);
        }
        show_no_connection();
    }
    link->done.set();
}

// Readers that have ended give their place back, so that devices plugged in
// again and again still get a reader.
void reap_finished_readers(Scanner& s) {
    // A reader may end at any moment, so "finished" is decided once, by the
    // join: asking again could drop a thread that ended in between unjoined.
    for (Reader& r : s.readerHandles) {
        if (r.thread.joinable() && r.link->done.is_set()) {
            r.thread.join();
        }
    }
    const auto removed =
        std::erase_if(s.readerHandles, [](const Reader& r) { return !r.thread.joinable(); });
    for (std::size_t i = 0; i < removed; ++i) {
        s.readerCount.decrement();
    }
}

// The running reader of `com`, told that its device went or came; false
// when the port has no reader running.
bool tell_reader(Scanner& s, int com) {
    for (const Reader& r : s.readerHandles) {
        if (r.link->com == com && !r.link->done.is_set()) {
            r.link->deviceNews.store(true);
            return true;
        }
    }
    return false;
}

void watch_thread(std::uint32_t generation, platform::DeviceWatch watch) {
    Scanner& s = scanner();
    const auto current = [&] { return !s.stopping.load() && s.generation.load() == generation; };
    while (current()) {
        for (const platform::DeviceChange& change : watch.take_changes()) {
            if (change.com == 0) {
                continue;
            }
            gpsLog(u"%s %s", change.attached ? u"attached" : u"detached",
                   platform::com_port_name(change.com));
            if (change.attached) {
                startReader(change.com);
            } else {
                const std::lock_guard<std::mutex> hold(s.readersMutex);
                tell_reader(s, change.com);
            }
        }
        if (wait_for_stop(k_watch_interval_ms)) {
            break;
        }
    }
}

std::u16string port_setting_name(int port) {
    return platform::format(u"Enable_COM%d", port);
}

}  // namespace

bool detect_port_default(const platform::RegistryKey& builtIn, int port) {
    if (!builtIn.is_open()) {
        return true;
    }
    for (std::uint32_t index = 0;; ++index) {
        const std::optional<std::u16string> name = builtIn.subkey_name(index);
        if (!name) {
            return true;  // no driver key names this port
        }
        const platform::RegistryKey driver = builtIn.open_subkey(*name);
        const std::optional<std::u16string> prefix = driver.query_string(u"Prefix");
        if (!prefix || !platform::equal_ignoring_case(*prefix, u"COM")) {
            continue;
        }
        const std::optional<std::uint32_t> number = driver.query_dword(u"Index");
        if (!number || *number != static_cast<std::uint32_t>(port)) {
            continue;
        }
        if (*name == u"IrCOMM" || *name == u"IrDA") {
            return false;
        }
        // The device keeps at most 128 bytes of the driver name.
        std::u16string dll = driver.query_string(u"Dll").value_or(u"");
        if (dll.size() > 63) {
            dll.resize(63);
        }
        static constexpr std::u16string_view k_not_searched[] = {u"BtCeIf.dll", u"Serial_cmd.dll",
                                                                 u"Serial_data.dll"};
        return std::none_of(
            std::begin(k_not_searched), std::end(k_not_searched),
            [&](std::u16string_view d) { return platform::equal_ignoring_case(dll, d); });
    }
}

namespace {

// Two reads with opposite defaults tell a missing value from a stored one.
std::optional<bool> stored_port_setting(const std::u16string& name) {
    const std::uint32_t stored = settings::get_dword(name, 0);
    if (stored != 0 || settings::get_dword(name, 1) == 0) {
        return stored != 0;
    }
    return std::nullopt;
}

}  // namespace

bool isPortEnabled(int port, const platform::RegistryKey& builtIn) {
    const std::u16string name = port_setting_name(port);
    if (const std::optional<bool> stored = stored_port_setting(name)) {
        return *stored;
    }
    const bool enabled = detect_port_default(builtIn, port);
    settings::set_bool(name, enabled);
    return enabled;
}

bool isPortEnabled(int port) {
    const std::u16string name = port_setting_name(port);
    if (const std::optional<bool> stored = stored_port_setting(name)) {
        return *stored;  // the driver keys are only opened when needed
    }
    return isPortEnabled(
        port, platform::RegistryKey::open(platform::Hive::local_machine, u"Drivers\\BuiltIn"));
}

namespace {

// The ports first ... last that may get a reader now, in their order.
std::vector<int> ports_to_start(Scanner& s, int first, int last) {
    std::vector<int> ports;
    for (int port = first; port <= last; ++port) {
        if (s.readerCount.value() + static_cast<int>(ports.size()) < k_max_readers &&
            isPortEnabled(port)) {
            ports.push_back(port);
        }
    }
    return ports;
}

// Every reader is counted before any of them begins: a reader of a missing
// port that ends at once must not take itself for the last one while the
// others are still being started, or "no port could be opened" flashes up.
void start_readers(Scanner& s, const std::vector<int>& ports) {
    s.activeReaders.add(static_cast<std::int32_t>(ports.size()));
    for (const int port : ports) {
        auto link = std::make_shared<ReaderLink>(port);
        try {
            s.readerHandles.push_back({std::thread(reader_thread, link), link});
            s.readerCount.increment();
        } catch (const std::exception&) {
            // No thread to be had: the port is not searched.
            if (s.activeReaders.decrement() == 0) {
                show_no_connection();
            }
        }
    }
}

}  // namespace

void startReader(int port) {
    Scanner& s = scanner();
    const std::lock_guard<std::mutex> hold(s.readersMutex);
    if (s.stopping.load()) {
        return;
    }
    reap_finished_readers(s);
    // One reader per port: a port whose reader still runs (its device went
    // and came back) has that reader open it again.
    if (tell_reader(s, port)) {
        return;
    }
    start_readers(s, ports_to_start(s, port, port));
}

void startScanning() {
    stopScanning();
    Scanner& s = scanner();
    s.stopEvent.reset();
    s.foundEvent.reset();
    s.activeReaders.store(0);
    const std::uint32_t generation = s.generation.fetch_add(1) + 1;
    s.stopping.store(false);
    {
        const std::lock_guard<std::mutex> hold(s.readersMutex);
        start_readers(s, ports_to_start(s, 1, k_max_readers));
    }
    std::string folder;
    {
        const std::lock_guard<std::mutex> hold(s.watchFolderMutex);
        folder = s.watchFolder;
    }
    // Watching begins before the thread does, so that no device that
    // appears from now on is missed. Without inotify there is no thread.
    platform::DeviceWatch watch = platform::DeviceWatch::open(folder);
    if (watch.is_open()) {
        s.watchThread = std::thread(watch_thread, generation, std::move(watch));
    }
}

void stopScanning() {
    Scanner& s = scanner();
    s.stopping.store(true);
    s.stopEvent.set();
    std::vector<Reader> readers;
    {
        const std::lock_guard<std::mutex> hold(s.readersMutex);
        readers.swap(s.readerHandles);
        s.readerCount.store(0);
    }
    const std::uint32_t start = platform::tick_count();
    for (Reader& r : readers) {
        const std::uint32_t spent = platform::tick_count() - start;
        const std::uint32_t left = spent < k_stop_wait_ms ? k_stop_wait_ms - spent : 0;
        if (r.link->done.wait(left)) {
            r.thread.join();
        } else {
            r.thread.detach();  // not waited for further
        }
    }
    if (s.watchThread.joinable()) {
        s.watchThread.join();  // it waits on the stop event, so it ends at once
    }
    gps_state().setStatus(text_not_connected);
}

bool isScanning() {
    return !scanner().stopping.load();
}

void start_receiver() {
    apply_gpsd_binding();
    gps_state().setStatus(text_not_connected);
    if (settings::get_bool(u"ScanCOMPorts", true)) {
        startScanning();
    }
}

void toggle_scanning() {
    if (settings::get_bool(u"ScanCOMPorts", true)) {
        settings::set_bool(u"ScanCOMPorts", false);
        if (isScanning()) {
            stopScanning();
        }
    } else {
        settings::set_bool(u"ScanCOMPorts", true);
        if (!isScanning()) {
            startScanning();
        }
    }
}

void set_scan_clock(platform::WaitClock* clock) {
    scanner().clock.store(clock);
}

void set_device_watch_folder(const std::string& folder) {
    Scanner& s = scanner();
    const std::lock_guard<std::mutex> hold(s.watchFolderMutex);
    s.watchFolder = folder;
}

}  // namespace tarvo::gps
