#include "exchange/gdb_format.h"

namespace tarvo::exchange {

bool detect_gdb(platform::ByteView) {
    return false;
}

std::unique_ptr<WaypointReader> make_gdb_reader(platform::ByteView) {
    return nullptr;
}

std::unique_ptr<WaypointWriter> make_gdb_writer() {
    return nullptr;
}

}  // namespace tarvo::exchange
