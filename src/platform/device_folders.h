#pragma once

// The device's well-known folders. TARVO_HOME stands for the device root
// (default $XDG_DATA_HOME/tarvo, then ~/.local/share/tarvo); the documents
// folder is $XDG_DOCUMENTS_DIR when set, else "Documents" in the device root.
// Both are created when missing.

#include <string>

namespace tarvo::platform {

std::u16string device_root();
std::u16string documents_folder();

// 0 when the device root is a folder this process may write in; otherwise
// the errno value that says why not (EROFS, EACCES, ENOTDIR...). The lock
// file, the registry and the logs all live there: without it nothing can run.
int device_root_error();

// The folder that holds the program file, for language files and help pages
// that ship beside it.
std::u16string program_folder();

// The folder of the files that ship with the program: its language files and
// the "help" folder. In the build tree they lie beside the program; an
// installed program finds them in its data folder ("../share/tarvo" from the
// program's folder), wherever the installation was unpacked.
std::u16string resource_folder();
std::u16string resource_folder(const std::u16string& program_folder);

}  // namespace tarvo::platform
