/*
 * Works out folder paths from environment variables and from the running program's location. The
 * device root and documents folder are looked up and created again on each call, so nothing is
 * cached and a changed variable takes effect at the next call. Resources are found relative to the
 * program file instead.
 */
#include "platform/device_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file.h"
#include "platform/text.h"

namespace tarvo::platform {

namespace {

// An unset variable and an empty one look the same to the callers, so both lead to the default.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The folders are ours to lay out on first use, and the user's alone.
constexpr unsigned k_private_folder = 0700;

std::string device_root_utf8() {
    std::string root = env("TARVO_HOME");
    if (root.empty()) {
        std::string data = env("XDG_DATA_HOME");
        if (data.empty()) {
            data = env("HOME") + "/.local/share";
        }
        root = data + "/tarvo";
    }
    // "/data/tarvo//" becomes "/data/tarvo", while a lone "/" stays.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    create_folders(from_utf8(root), k_private_folder);
    return root;
}

}  // namespace

std::u16string device_root() {
    return from_utf8(device_root_utf8());
}

int device_root_error() {
    // This call has already tried to create the folder, so a failure of stat below means there is
    // still no usable folder there.
    const std::string root = device_root_utf8();
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0) {
        return errno;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ENOTDIR;
    }
    // Creating files in a folder takes both write and search permission.
    return ::access(root.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::u16string documents_folder() {
    std::string docs = env("XDG_DOCUMENTS_DIR");
    if (docs.empty()) {
        docs = device_root_utf8() + "/Documents";
    }
    create_folders(from_utf8(docs), k_private_folder);
    return from_utf8(docs);
}

std::u16string program_folder() {
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) {
        return u".";
    }
    // readlink returns a length and adds no terminator, so the buffer is cut to that length.
    buf.resize(static_cast<std::size_t>(n));
    const auto cut = buf.rfind('/');
    // A program directly under the root keeps "/" instead of an empty path.
    return from_utf8(cut == 0 ? std::string("/") : buf.substr(0, cut));
}

std::u16string resource_folder(const std::u16string& program_folder) {
    const std::string installed =
        (std::filesystem::path(to_utf8(program_folder)) / TARVO_INSTALLED_RESOURCES)
            .lexically_normal()
            .string();
    struct stat info {};
    // Without an installed data folder the files are expected beside the program.
    if (::stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return from_utf8(installed);
    }
    return program_folder;
}

std::u16string resource_folder() {
    return resource_folder(program_folder());
}

}  // namespace tarvo::platform
