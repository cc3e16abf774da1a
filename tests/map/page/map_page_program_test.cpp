// The program started with a map file on its command line opens and shows
// it, and remembers it for the next start.

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <memory>
#include <optional>

#include "platform/registry.h"
#include "platform/text.h"
#include "support/program_environment.h"
#include "support/temp_folder.h"

namespace tarvo::map {
namespace {

const std::string k_real_map = std::string(TARVO_TEST_DATA) + "/map/page/moscow-ostankino.trv";

class MapProgram : public ::testing::Test {
  protected:
    std::unique_ptr<QProcess> start(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = tarvo::test::program_environment(home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->start(TARVO_PROGRAM, args);
        return p;
    }

    std::optional<std::u16string> setting(std::u16string_view name) {
        platform::registry::use_database(home.file16("registry.db"));
        const auto key =
            platform::RegistryKey::open(platform::Hive::current_user, u"Software\\Tarvo\\GisTarvo");
        if (!key) {
            return std::nullopt;
        }
        return key.query_string(name);
    }

    // Waits until the running program has finished its start-up (the map is
    // opened before the receiver side and the waypoints).
    std::optional<std::u16string> map_file_name_when_started() {
        for (int i = 0; i < 100; ++i) {
            QThread::msleep(100);
            if (setting(u"PathZazu")) {
                QThread::msleep(300);
                return setting(u"MapFileName");
            }
        }
        return std::nullopt;
    }

    void stop(QProcess& p) {
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
    }

    test::TempFolder home;
};

TEST_F(MapProgram, MapOnTheCommandLineIsOpenedAndRemembered) {
    auto program = start({QString::fromStdString(k_real_map)});
    EXPECT_EQ(map_file_name_when_started(), platform::from_utf8(k_real_map));
    stop(*program);

    // The next start without arguments opens the remembered map again.
    auto again = start({});
    EXPECT_EQ(map_file_name_when_started(), platform::from_utf8(k_real_map));
    stop(*again);
}

}  // namespace
}  // namespace tarvo::map
