#include <gtest/gtest.h>
#include <stdlib.h>

#include "gps/port_scanner.h"
#include "gps_test_support.h"
#include "platform/format.h"
#include "platform/registry.h"

namespace tarvo::gps {
namespace {

using platform::Hive;
using platform::RegistryKey;

// A stand-in for Drivers\BuiltIn (the real one is generated read-only from
// the machine's devices).
class DriverKeys {
  public:
    DriverKeys() { RegistryKey::remove(Hive::current_user, k_path); }
    ~DriverKeys() { RegistryKey::remove(Hive::current_user, k_path); }

    void add(const char16_t* name, const char16_t* prefix, std::uint32_t index,
             const char16_t* dll) const {
        const RegistryKey key = RegistryKey::create(Hive::current_user, k_path).create_subkey(name);
        key.set_string(u"Prefix", prefix);
        key.set_dword(u"Index", index);
        if (dll) {
            key.set_string(u"Dll", dll);
        }
    }
    RegistryKey key() const { return RegistryKey::open(Hive::current_user, k_path); }

  private:
    static constexpr std::u16string_view k_path = u"Test\\Drivers\\BuiltIn";
};

TEST(PortDefault, DriverKeyRules) {
    test::TestHome home;
    DriverKeys drivers;
    drivers.add(u"Serial1", u"COM", 1, u"serial.dll");
    drivers.add(u"IrCOMM", u"COM", 3, u"irsir.dll");
    drivers.add(u"IrDA", u"COM", 4, u"irda.dll");
    drivers.add(u"Bluetooth", u"com", 6, u"btceif.dll");
    drivers.add(u"Modem1", u"COM", 7, u"SERIAL_CMD.DLL");
    drivers.add(u"Modem2", u"COM", 8, u"Serial_data.dll");
    drivers.add(u"Disk", u"DSK", 9, u"BtCeIf.dll");  // not a COM port
    drivers.add(u"NoDll", u"COM", 10, nullptr);

    struct Case {
        int port;
        bool enabled;
    };
    const Case cases[] = {{1, true},  {2, true},  {3, false}, {4, false}, {6, false},
                          {7, false}, {8, false}, {9, true},  {10, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(detect_port_default(drivers.key(), c.port), c.enabled) << "COM" << c.port;
    }
    EXPECT_TRUE(detect_port_default(RegistryKey(), 6));  // no driver keys at all
}

TEST(PortDefault, InfraredKeyNamesAreCaseSensitive) {
    test::TestHome home;
    DriverKeys drivers;
    drivers.add(u"ircomm", u"COM", 5, u"irsir.dll");
    drivers.add(u"IRDA", u"COM", 6, u"irda.dll");
    EXPECT_TRUE(detect_port_default(drivers.key(), 5));
    EXPECT_TRUE(detect_port_default(drivers.key(), 6));
}

TEST(PortDefault, StoredValueWinsAndDetectionIsStored) {
    test::TestHome home;
    settings::set_bool(u"Enable_COM2", false);
    EXPECT_FALSE(isPortEnabled(2));
    settings::set_dword(u"Enable_COM3", 5);
    EXPECT_TRUE(isPortEnabled(3));

    // COM18 has no value: its default comes from the machine's driver keys
    // and is written back.
    EXPECT_EQ(settings::get_dword(u"Enable_COM18", 77), 77u);
    const bool detected = isPortEnabled(18);
    EXPECT_EQ(settings::get_dword(u"Enable_COM18", 77), detected ? 1u : 0u);
}

}  // namespace
}  // namespace tarvo::gps

namespace tarvo::gps {
namespace {

// The machine's own driver keys: Bluetooth and infrared numbers stay off at
// the first start even with no such device plugged in or paired, while a
// number the user bound to a device is searched.
TEST(PortDefault, BluetoothAndInfraredAreOffByDefaultEvenWhenAbsent) {
    tarvo::test::TempFolder folder;
    const std::string link = folder.file("receiver");
    ::setenv("TARVO_COM12", link.c_str(), 1);
    test::TestHome home;  // lays the driver keys afresh
    for (const int com : {11, 13, 14, 19}) {
        EXPECT_FALSE(isPortEnabled(com)) << "COM" << com;
        EXPECT_EQ(settings::get_dword(platform::format(u"Enable_COM%d", com), 77), 0u);
    }
    EXPECT_TRUE(isPortEnabled(12));
    ::unsetenv("TARVO_COM12");
}

}  // namespace
}  // namespace tarvo::gps
