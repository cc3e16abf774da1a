#pragma once

// A device root of its own for a harness: a fresh folder under the system's
// temporary folder, removed again when the harness ends (libFuzzer leaves
// through exit() after its runs), so fuzzing leaves nothing in /tmp.

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarvo::fuzz {

inline std::string& fuzz_home_path() {
    static std::string path;
    return path;
}

// Makes the folder, points TARVO_HOME at it and answers its path; aborts when
// it cannot be made.
inline const std::string& make_fuzz_home(const char* name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    fuzz_home_path() = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(fuzz_home_path(), ignored);
    });
    ::setenv("TARVO_HOME", pattern.c_str(), 1);
    return fuzz_home_path();
}

}  // namespace tarvo::fuzz
