#include "exchange/mps_format.h"

namespace tarvo::exchange {

bool detect_mps(platform::ByteView) {
    return false;
}

std::unique_ptr<WaypointReader> make_mps_reader(platform::ByteView) {
    return nullptr;
}

std::unique_ptr<WaypointWriter> make_mps_writer() {
    return nullptr;
}

}  // namespace tarvo::exchange
