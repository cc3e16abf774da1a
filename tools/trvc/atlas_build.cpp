#include "trvc/atlas_build.h"

#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "map/atlas/atlas_indexer.h"
#include "map/writer/map_writer.h"
#include "platform/text.h"
#include "trvc/atlas_tiles.h"

namespace tarvo::trvc {
namespace {

namespace fs = std::filesystem;

// Map files of the folder that this run did not write: they join the index
// too, which the user should know about.
std::size_t count_other_maps(const fs::path& folder, const std::set<std::string>& ours) {
    std::size_t n = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".trv" && ours.count(name) == 0) {
            ++n;
        }
    }
    return n;
}

}  // namespace

AtlasResult build_atlas(SourceData data, const CompileOptions& options, const std::string& folder,
                        double tile_degrees, const ProgressFn& progress) {
    AtlasResult result;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        result.error = "cannot create the folder " + folder;
        return result;
    }
    std::set<std::string> written;
    for (const AtlasTile& tile : cut_into_tiles(std::move(data), tile_degrees)) {
        const std::string name = tile_file_name(tile);
        const CompileResult map = compile_map(tile.data, options, progress);
        if (!map.ok) {
            result.tile_too_big = map.too_big;
            result.error = name + ": " + map.error;
            return result;
        }
        const std::string path = (fs::path(folder) / name).string();
        if (!map::writer::save_map_file(path, map.bytes)) {
            result.error = "cannot write " + path;
            return result;
        }
        written.insert(name);
        ++result.tiles;
        for (const LevelSummary& level : map.levels) {
            result.objects += level.objects;
        }
    }
    if (written.empty()) {
        result.error = "the input holds nothing to draw";
        return result;
    }
    result.other_maps = count_other_maps(folder, written);
    const std::optional<int> indexed = atlas::index_atlas_folder(platform::from_utf8(folder));
    if (!indexed || *indexed <= 0) {
        result.error = "cannot write the index of " + folder;
        return result;
    }
    result.indexed = *indexed;
    result.ok = true;
    return result;
}

}  // namespace tarvo::trvc
