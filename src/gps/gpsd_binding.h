#pragma once

// The receiver that gpsd already owns, chosen in the options ("Использовать
// gpsd (localhost:2947)"): the setting "GpsdCOMPort" names the COM number
// bound to the gpsd daemon of this machine (0, the default: none). The number
// is chosen once, the first one without a device of its own, and kept, so its
// "Enable_COM%d" switch keeps its meaning from one run to the next. For this
// run the number is bound as TARVO_COM<n>=gpsd://localhost:2947 would bind
// it; a binding of the same number in the environment wins.

#include <string_view>

namespace tarvo::gps {

inline constexpr std::u16string_view k_gpsd_port_setting = u"GpsdCOMPort";
inline constexpr std::string_view k_local_gpsd = "gpsd://localhost:2947";

// The number stored in "GpsdCOMPort" when it is one of COM1 to COM19, else 0.
int gpsd_port();

// Binds the stored number to the local gpsd for this run (and no other
// number), and lays the driver keys anew so the port list shows it.
void apply_gpsd_binding();

// Stores `port` (0: none) and applies it. When the binding changed while the
// search runs, the search starts again with it.
void set_gpsd_port(int port);

}  // namespace tarvo::gps
