#pragma once

// Reads an OpenStreetMap file (PBF or XML, chosen by its name) into
// features. Relations whose members lie outside the extract are skipped.

#include <functional>
#include <string>

#include "trvc/source_data.h"

namespace tarvo::trvc {

using ProgressFn = std::function<void(const char* phase, std::uint64_t done)>;

// False with a message when the file cannot be read; nothing escapes.
bool read_osm(const std::string& path, SourceData& out, std::string& error,
              const ProgressFn& progress);

}  // namespace tarvo::trvc
