// Language files come from outside the program: the reader must reject any
// damage without reading past the end, and whatever it accepts must survive
// being written and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/resources/container_reader.h"
#include "platform/resources/container_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo::platform::resources;
    const auto set = read_container(data, size);
    if (set) {
        const auto bytes = write_container(*set);
        const auto again = read_container(bytes.data(), bytes.size());
        if (!again || !(*again == *set)) {
            std::abort();
        }
    }
    return 0;
}
