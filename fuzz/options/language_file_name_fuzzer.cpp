// Any file name, read as UTF-16, gives a language id or nothing; never more
// than 16 bits.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/options/language_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string name(size / 2, u'\0');
    for (std::size_t i = 0; i < name.size(); ++i) {
        name[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    (void)tarvo::options::language_id_of_file_name(name);
    return 0;
}
