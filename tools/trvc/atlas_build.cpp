/*
 * Builds an atlas folder in two passes. First the features, streamed from the input or taken from
 * memory, are sorted into numbered buckets of a spill, one for each tile and one for the overview;
 * then a pool of threads takes the buckets back one at a time, compiles each into a map file and
 * saves it. The index is written last, and only when all members were compiled without a failure
 * and no member list was given. Planning reads the same input but only weighs the features, then
 * shares the member names out as lists that later runs can take as their member list.
 */
#include "trvc/atlas_build.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "map/atlas/atlas_indexer.h"
#include "map/writer/map_writer.h"
#include "platform/text.h"
#include "trvc/atlas_tiles.h"
#include "trvc/feature_spill.h"
#include "trvc/line_merge.h"
#include "util/parallel.h"

namespace tarvo::trvc {
namespace {

namespace fs = std::filesystem;

// Bucket 0 is reserved for the overview even when it is not wanted, so tile buckets are numbered
// from 1.
constexpr std::size_t k_overview_bucket = 0;

// Map files of the folder that this run did not write: they join the index
// too, which the user should know about.
std::size_t count_other_maps(const fs::path& folder, const std::set<std::string>& ours) {
    std::size_t n = 0;
    // With an error code given, a folder that cannot be opened yields an empty range and so a
    // count of 0 instead of an exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The set holds bare file names with their extension, so the comparison uses the file name
        // and not the whole path.
        if (entry.path().extension() == ".trv" && ours.count(name) == 0) {
            ++n;
        }
    }
    return n;
}

// The members a run compiles: all, or those a job names.
struct Wanted {
    bool all = true;
    bool overview = true;
    std::set<TileKey> tiles;

    // While `all` is set the tile set is empty and is not consulted.
    bool tile(TileKey key) const { return all || tiles.count(key) != 0; }
};

// Turns the member list into a selection. An empty list keeps the defaults, meaning everything; an
// unknown name gives nothing and fills `error`. Both builders call this first, so a mistyped name
// stops the run before the folder is created or the input read.
std::optional<Wanted> wanted_members(const std::vector<std::string>& members, std::string& error) {
    Wanted wanted;
    if (members.empty()) {
        return wanted;
    }
    // Once names are given, only those count: the list "tile_12_170" alone compiles neither the
    // overview nor another tile. A name given twice is harmless, as the tiles are a set.
    wanted.all = false;
    wanted.overview = false;
    for (const std::string& member : members) {
        if (member == k_overview_member) {
            wanted.overview = true;
        } else if (const std::optional<TileKey> key = tile_of_member(member)) {
            wanted.tiles.insert(*key);
        } else {
            error = "no member of an atlas is called " + member;
            return std::nullopt;
        }
    }
    return wanted;
}

// Drops each feature into the bucket of its member as it is read; the
// overview takes a copy of the features it shows, at its own levels.
class MemberSorter {
  public:
    // The spill is held by reference and has to outlive the sorter; the builders declare it first
    // for that reason.
    MemberSorter(double tile_degrees, Wanted wanted, FeatureSpill& spill)
        : tile_degrees_(tile_degrees), wanted_(std::move(wanted)), spill_(spill) {}

    // Can store a feature twice, once for the overview and once for its tile. The feature is
    // changed in place for the overview and then restored, which avoids copying its points but
    // means the caller must pass an object that may be written to.
    void add(Feature& f) {
        if (wanted_.overview) {
            if (const std::optional<std::uint8_t> bits = overview_bits(f)) {
                const std::uint8_t own_bits = f.coarsest_bits;
                const bool road = f.road;
                f.coarsest_bits = *bits;
                f.road = false;
                spill_.add(k_overview_bucket, f);
                // The tile needs the feature's own values back: without this it would be stored
                // there with the overview's coarser level and no road flag.
                f.coarsest_bits = own_bits;
                f.road = road;
            }
        }
        const std::optional<TileKey> key = tile_of(f, tile_degrees_);
        // A feature without points has no tile, and one whose tile was not asked for is dropped
        // here, though the overview may already have taken it.
        if (!key || !wanted_.tile(*key)) {
            return;
        }
        // The size is read before the insertion, so the first tile gets bucket 1, the second 2,
        // and so on. For a tile already known the new number is ignored and its old bucket is
        // kept.
        const auto [it, fresh] = buckets_.try_emplace(*key, buckets_.size() + 1);
        spill_.add(it->second, f);
    }

    const std::map<TileKey, std::size_t>& buckets() const { return buckets_; }
    bool overview() const { return wanted_.overview; }

  private:
    double tile_degrees_;
    Wanted wanted_;
    FeatureSpill& spill_;
    std::map<TileKey, std::size_t> buckets_;
};

// One map file to compile. `bytes` is the size of its bucket and serves only to order the jobs.
struct Job {
    std::string file;
    std::size_t bucket = 0;
    std::optional<TileKey> tile;  // none: the overview
    std::uint64_t bytes = 0;
};

// The outcome of the job at the same position in the job list. It starts as failed, so a job that
// returns early needs to set only its error.
struct JobResult {
    bool ok = false;
    bool too_big = false;
    std::string error;
    std::size_t objects = 0;
};

// The member's own compile options: the tiles from the overview's end on,
// the overview the coarse levels down to the country-wide zoom steps.
CompileOptions member_options(const CompileOptions& options, const Job& job) {
    // The caller's options are shared by the jobs, so each one adjusts a copy.
    CompileOptions o = options;
    if (job.tile) {
        // The tiles keep every core busy on their own.
        o.level_bits = tile_levels(options.level_bits);
        o.level_threads = 1;
        return o;
    }
    o.level_bits = overview_levels(options.level_bits);
    o.coarse_only = true;
    o.info.most_detailed_bits = k_overview_finest_bits + 1;
    // The widest zoom step still chooses it.
    o.info.least_detailed_bits = static_cast<std::uint16_t>(o.level_bits.front() - 1);
    return o;
}

// Compiles the buckets in parallel, then gathers the results on the calling thread. `shared` and
// the spill are used by several jobs at once, so `shared` is only read, and each job fills a
// SourceData of its own.
AtlasResult compile_members(const SourceData& shared, const FeatureSpill& spill,
                            const MemberSorter& sorter, const CompileOptions& options,
                            const fs::path& folder, const AtlasOptions& atlas,
                            const ProgressFn& progress) {
    AtlasResult result;
    std::vector<Job> jobs;
    // An overview without features gets no file. Tiles need no such test, since a tile's bucket is
    // created only when a feature goes into it.
    if (sorter.overview() && spill.features_of(k_overview_bucket) != 0) {
        jobs.push_back({std::string(k_overview_member) + ".trv", k_overview_bucket, std::nullopt,
                        spill.bytes_of(k_overview_bucket)});
    }
    for (const auto& [key, bucket] : sorter.buckets()) {
        jobs.push_back({tile_member(key) + ".trv", bucket, key, spill.bytes_of(bucket)});
    }
    // Also reached when members were named but no feature of the input falls in them.
    if (jobs.empty()) {
        result.error = "the input holds nothing to draw";
        return result;
    }
    // Sized before the threads start, so each job writes its own slot without a lock and no slot
    // moves. The jobs are sorted before any slot is filled, so position i means the same job in
    // both lists.
    std::vector<JobResult> results(jobs.size());
    std::mutex report;
    std::size_t done = 0;
    // The heaviest first, so that no thread is left with a big one at the end.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.bytes > b.bytes; });
    util::run_parallel(jobs.size(), atlas.threads, [&](std::size_t i) {
        const Job& job = jobs[i];
        JobResult& r = results[i];
        SourceData data;
        if (!spill.take(job.bucket, data.features)) {
            r.error = "cannot read back the features set aside for " + job.file;
            return;
        }
        data.bounds = shared.bounds;
        data.coastline = shared.coastline;
        // Only tiles get the restrictions and the square that bounds their sea; the overview has
        // its lines merged instead.
        if (job.tile) {
            data.restrictions = shared.restrictions;
            data.sea_cell = tile_square(*job.tile, atlas.tile_degrees);
        } else {
            data.features = merge_lines(std::move(data.features));
        }
        const CompileResult map = compile_map(data, member_options(options, job), nullptr);
        if (!map.ok) {
            r.too_big = map.too_big;
            r.error = job.file + ": " + map.error;
        } else if (!map::writer::save_map_file((folder / job.file).string(), map.bytes)) {
            r.error = "cannot write " + (folder / job.file).string();
        } else {
            r.ok = true;
            for (const LevelSummary& level : map.levels) {
                // Counted per level, so an object present on three levels adds three.
                r.objects += level.objects;
            }
        }
        // Taken only after the map is compiled and saved, so the threads wait on each other just
        // for the count and the progress call. A member whose compilation or saving failed is
        // counted as done too.
        const std::lock_guard lock(report);
        ++done;
        if (progress) {
            progress("members", done);
        }
    });
    // The first failure by file name, whatever the order the threads took.
    const JobResult* failed = nullptr;
    const Job* failed_job = nullptr;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Names compare as text, so "tile_10_5.trv" comes before "tile_9_5.trv". What matters is
        // that the same failures give the same message on each run.
        if (!results[i].ok && (failed_job == nullptr || jobs[i].file < failed_job->file)) {
            failed = &results[i];
            failed_job = &jobs[i];
        }
        // Members that succeeded are counted even when another failed, so the totals tell what was
        // written.
        if (results[i].ok) {
            result.objects += results[i].objects;
            if (jobs[i].tile) {
                ++result.tiles;
            } else {
                result.overview = true;
            }
        }
    }
    // Leaves before the index is touched; the map files already saved stay in the folder.
    if (failed != nullptr) {
        result.tile_too_big = failed->too_big;
        result.error = failed->error;
        return result;
    }
    result.ok = true;
    if (!atlas.members.empty()) {
        return result;  // a job of a plan: the index comes at the end
    }
    std::set<std::string> written;
    for (const Job& job : jobs) {
        written.insert(job.file);
    }
    result.other_maps = count_other_maps(folder, written);
    // The index step returns a fresh result, so only its own fields are copied over; assigning it
    // whole would lose the tile and object counts gathered above.
    const AtlasResult indexed = index_atlas(folder.string());
    result.ok = indexed.ok;
    result.error = indexed.error;
    result.indexed = indexed.indexed;
    return result;
}

bool make_folder(const std::string& folder, AtlasResult& result) {
    std::error_code error;
    fs::create_directories(folder, error);
    // The return value of create_directories is not used because it is false for a folder that
    // already exists, which is fine here. The second test catches a path that is something other
    // than a folder.
    if (error || !fs::is_directory(folder)) {
        result.error = "cannot create the folder " + folder;
        return false;
    }
    return true;
}

}  // namespace

AtlasResult build_atlas(const std::string& input, const CompileOptions& options,
                        const std::string& folder, const AtlasOptions& atlas,
                        const ProgressFn& progress) {
    AtlasResult result;
    std::optional<Wanted> wanted = wanted_members(atlas.members, result.error);
    if (!wanted || !make_folder(folder, result)) {
        return result;
    }
    // Given the atlas folder itself, so it is created only after make_folder has succeeded.
    FeatureSpill spill(folder);
    MemberSorter sorter(atlas.tile_degrees, std::move(*wanted), spill);
    SourceData shared;
    ReadOptions read;
    read.node_index = atlas.node_index;
    // Features go straight to the sorter as they are read and do not pile up in memory; `shared`
    // is left with what the members have in common, such as the bounds and the coastline.
    read.sink = [&sorter](Feature&& f) { sorter.add(f); };
    if (!read_osm(input, shared, result.error, progress, read)) {
        // The reader put its reason in result.error, which is wrapped here with the input's name.
        result.error = "cannot read " + input + ": " + result.error;
        return result;
    }
    // The node locations and the reader's buffers are gone; the threads of
    // the compilers allocate in arenas of their own, so what the reading
    // left free goes back to the system rather than stay beside them.
    malloc_trim(0);
    return compile_members(shared, spill, sorter, options, folder, atlas, progress);
}

AtlasResult build_atlas(SourceData data, const CompileOptions& options, const std::string& folder,
                        const AtlasOptions& atlas, const ProgressFn& progress) {
    AtlasResult result;
    std::optional<Wanted> wanted = wanted_members(atlas.members, result.error);
    if (!wanted || !make_folder(folder, result)) {
        return result;
    }
    FeatureSpill spill(folder);
    MemberSorter sorter(atlas.tile_degrees, std::move(*wanted), spill);
    for (Feature& f : data.features) {
        sorter.add(f);
    }
    // What the members need is in the spill by now, so the features are dropped before the threads
    // load their own. The rest of `data` goes on as the shared part.
    data.features = {};
    return compile_members(data, spill, sorter, options, folder, atlas, progress);
}

// Reads the whole input once but stores no features, keeping just a running weight for each tile.
// It has to choose members by the same tests as MemberSorter::add, or the plan would name members
// that a build finds empty.
AtlasPlan plan_atlas(const std::string& input, const AtlasOptions& atlas, std::size_t jobs,
                     const ProgressFn& progress) {
    AtlasPlan plan;
    std::map<TileKey, std::uint64_t> weights;
    std::uint64_t overview = 0;
    // A rough measure of work: 100 points, a 6-byte label and a hole of 20 points weigh 16 + 100 +
    // 6 + 20 = 142. The fixed 16 keeps any weight above zero, which the overview test and the
    // sharing below rely on.
    auto weight = [](const Feature& f) {
        std::uint64_t w = 16 + f.points.size() + f.label.size();
        for (const auto& hole : f.holes) {
            w += hole.size();
        }
        return w;
    };
    SourceData shared;
    ReadOptions read;
    read.node_index = atlas.node_index;
    read.sink = [&](Feature&& f) {
        if (overview_bits(f)) {
            overview += weight(f);
        }
        if (const std::optional<TileKey> key = tile_of(f, atlas.tile_degrees)) {
            weights[*key] += weight(f);
        }
    };
    if (!read_osm(input, shared, plan.error, progress, read)) {
        plan.error = "cannot read " + input + ": " + plan.error;
        return plan;
    }
    if (overview != 0) {
        // Comes on top of `jobs`: asking for 4 can give 5 lists.
        plan.jobs.push_back({std::string(k_overview_member)});
    }
    // Also covers an input without tiles. In the other branch there are more tiles than jobs, so
    // no list ends up empty.
    if (jobs == 0 || jobs >= weights.size()) {
        for (const auto& [key, w] : weights) {
            plan.jobs.push_back({tile_member(key)});
        }
    } else {
        // The heaviest tile to the lightest job, each job's tiles in order.
        std::vector<std::pair<std::uint64_t, TileKey>> heaviest;
        for (const auto& [key, w] : weights) {
            heaviest.emplace_back(w, key);
        }
        // Tiles of equal weight keep their key order, so the same input gives the same plan.
        std::stable_sort(heaviest.begin(), heaviest.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::uint64_t> load(jobs, 0);
        std::vector<std::vector<TileKey>> tiles(jobs);
        for (const auto& [w, key] : heaviest) {
            // Of equally loaded jobs the first is taken. Weights 50, 40, 30 and 20 over two jobs
            // go 50 to the first, 40 and 30 to the second, then 20 to the first, leaving 70 each.
            const std::size_t j =
                static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
            load[j] += w;
            tiles[j].push_back(key);
        }
        for (std::vector<TileKey>& job : tiles) {
            std::sort(job.begin(), job.end());
            std::vector<std::string> members;
            for (const TileKey key : job) {
                members.push_back(tile_member(key));
            }
            plan.jobs.push_back(std::move(members));
        }
    }
    plan.ok = true;
    return plan;
}

AtlasResult index_atlas(const std::string& folder) {
    AtlasResult result;
    const std::optional<int> indexed = atlas::index_atlas_folder(platform::from_utf8(folder));
    // An index of no members counts as a failure, just like one that could not be written.
    if (!indexed || *indexed <= 0) {
        result.error = "cannot write the index of " + folder;
        return result;
    }
    result.indexed = *indexed;
    result.ok = true;
    return result;
}

}  // namespace tarvo::trvc
