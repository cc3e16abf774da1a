#pragma once

// A fresh device root for one test, removed with everything in it when the
// test ends; the registry lives inside it, so no test touches a user's files.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/registry.h"
#include "platform/text.h"

namespace tarvo::nav::test {

class TempHome {
  public:
    TempHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-nav-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
        path_ = pattern;
        ::setenv("TARVO_HOME", pattern.c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        platform::registry::use_database(file16("registry.db"));
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::u16string file16(const std::string& name) const { return platform::from_utf8(file(name)); }

  private:
    std::filesystem::path path_;
};

}  // namespace tarvo::nav::test
