// Writes registry values in a loop and reports each committed counter on
// standard output, until it is killed. Used by the crash-safety test.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"

using namespace tarvo::platform;

int main(int argc, char** argv) {
    if (argc != 3 || !registry::use_database(from_utf8(argv[1]))) {
        return 2;
    }
    const RegistryKey key = RegistryKey::create(Hive::current_user, u"Software\\Tarvo\\GisTarvo");
    std::vector<std::uint8_t> blob(64 * 1024);
    for (long i = std::atol(argv[2]);; ++i) {
        for (std::size_t k = 0; k < blob.size(); ++k) {
            blob[k] = static_cast<std::uint8_t>(i + static_cast<long>(k));
        }
        // Each value is committed on its own; the counter comes last, so a
        // reported counter means its blob was committed before it.
        if (!key.set_binary(from_utf8("Blob_" + std::to_string(i)), blob) ||
            !key.set_dword(u"Counter", static_cast<std::uint32_t>(i))) {
            return 1;
        }
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
