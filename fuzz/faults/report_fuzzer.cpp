// The stored fault report is read at start-up from a file anybody can write:
// any bytes must give a report or nothing, never a read past the end. A
// report that parses must survive being written again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/faults/fault_report_file.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    const auto stored = faults::parse_stored_report(platform::ByteView(data, size));
    if (!stored) {
        return 0;
    }
    const std::string report = platform::to_utf8(stored->report);
    char bytes[faults::k_stored_report_capacity];
    const std::size_t length =
        faults::compose_stored_report(stored->guard, stored->extra, report, bytes, sizeof(bytes));
    if (length == 0) {
        std::abort();
    }
    const auto again = faults::parse_stored_report(
        platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes), length));
    if (!again || again->guard != stored->guard || again->extra != stored->extra ||
        again->report != stored->report) {
        std::abort();
    }
    return 0;
}
