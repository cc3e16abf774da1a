/*
 * Asks the file system about single paths and whole folders, and matches names against masks.
 * count_entries splits its argument into folder and mask, then puts the folder's names through
 * matches_pattern, which works on its two arguments alone and touches no disk. Nothing is cached,
 * so an answer holds only for the moment of the call.
 */
#include "util/file_helpers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/paths.h"
#include "platform/text.h"

namespace tarvo::util {

bool file_exists(std::u16string_view path) {
    struct stat st {};
    return !path.empty() && ::stat(platform::native_path(path).c_str(), &st) == 0;
}

bool matches_pattern(std::u16string_view name, std::u16string_view pattern) {
    // Greedy matching with one back-track point per '*', linear in practice.
    std::size_t n = 0, p = 0;
    // star is the place of the last '*' met, npos while there is none; resume is where the text
    // that '*' swallows ends.
    std::size_t star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || (pattern[p] != u'*' && platform::fold_case(pattern[p]) ==
                                                              platform::fold_case(name[n])))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string_view::npos) {
            // Let the last '*' swallow one character more and try again behind it. "aab" against
            // "*ab" fails at the second 'a', restarts at n = 1 and then matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

std::size_t count_entries(std::u16string_view pattern) {
    const std::u16string_view folder = platform::path_folder(pattern);
    const std::u16string_view mask = platform::path_file_name(pattern);
    // opendir needs a name, so a mask without a folder part reads the current directory.
    const std::string native = folder.empty() ? std::string(".") : platform::native_path(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
    if (!dir) {
        return 0;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (matches_pattern(platform::from_utf8(name), mask)) {
            ++count;
        }
    }
    return count;
}

}  // namespace tarvo::util
