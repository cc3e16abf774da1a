#pragma once

// A fresh device root for one test; the registry lives inside it, so no
// test touches a user's files.

#include "support/temp_folder.h"

namespace tarvo::nav::test {

using TempHome = tarvo::test::TempHome;

}  // namespace tarvo::nav::test
