/*
 * Opens the shell's notifications key and, only if that succeeds, creates the class's sub-key and
 * sets two values to zero.
 */
#include "gps/tray/notification_key.h"

#include "platform/registry.h"

namespace tarvo::gps::tray {

bool silence_receiver_notification() {
    const platform::RegistryKey notifications =
        platform::RegistryKey::open(platform::Hive::current_user, k_notifications_key);
    if (!notifications) {
        return false;
    }
    const platform::RegistryKey own = notifications.create_subkey(k_notification_class);
    if (!own) {
        return false;
    }
    const bool duration = own.set_dword(u"Duration", 0);
    const bool options = own.set_dword(u"Options", 0);
    // Both writes are tried whatever the first gives, so false can still mean one value was
    // stored.
    return duration && options;
}

}  // namespace tarvo::gps::tray
