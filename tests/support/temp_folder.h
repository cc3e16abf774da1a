#pragma once

// A fresh temporary folder for one test, removed with everything in it when
// the test ends. TempHome also makes it the device root and points the
// registry at a database inside it, so tests never touch a user's settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry.h"
#include "platform/text.h"

namespace tarvo::test {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::u16string file16(const std::string& name) const { return platform::from_utf8(file(name)); }

  private:
    std::filesystem::path path_;
};

class TempHome : public TempFolder {
  public:
    TempHome() {
        ::setenv("TARVO_HOME", path().c_str(), 1);
        // Documents go to the device root, never to the user's own folder.
        ::unsetenv("XDG_DOCUMENTS_DIR");
        platform::registry::use_database(file16("registry.db"));
    }
};

}  // namespace tarvo::test
