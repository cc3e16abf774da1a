/*
 * Indexes the mergeable lines by their end nodes, then grows a chain from each line not yet used,
 * taking in matching lines until none is left or the chain closes. `used` marks lines already
 * moved out or joined, so no line is emitted twice.
 */
#include "trvc/line_merge.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace tarvo::trvc {
namespace {

// One node per point is required because both lists are reversed and joined in step.
bool mergeable(const Feature& f) {
    return f.geometry == Geometry::line && !f.road && f.points.size() >= 2 &&
           f.nodes.size() == f.points.size();
}

bool same_kind(const Feature& a, const Feature& b) {
    return a.type == b.type && a.label == b.label;
}

}  // namespace

std::vector<Feature> merge_lines(std::vector<Feature> features) {
    // The lines that end at each node, in input order.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> ends;
    for (std::size_t i = 0; i < features.size(); ++i) {
        if (mergeable(features[i])) {
            ends[features[i].nodes.front()].push_back(i);
            // A closed line has one end node and is listed there once.
            if (features[i].nodes.back() != features[i].nodes.front()) {
                ends[features[i].nodes.back()].push_back(i);
            }
        }
    }
    std::vector<bool> used(features.size(), false);
    // The first unused line of the chain's kind at `node`.
    auto next_at = [&](std::int64_t node, const Feature& chain) -> std::size_t {
        const auto it = ends.find(node);
        if (it == ends.end()) {
            return SIZE_MAX;
        }
        // `used` is tested first, so a feature that was moved away is not read.
        for (const std::size_t j : it->second) {
            if (!used[j] && same_kind(features[j], chain)) {
                return j;
            }
        }
        return SIZE_MAX;
    };
    std::vector<Feature> out;
    out.reserve(features.size());
    for (std::size_t i = 0; i < features.size(); ++i) {
        if (used[i]) {
            continue;
        }
        used[i] = true;
        Feature chain = std::move(features[i]);
        if (!mergeable(chain) || chain.nodes.front() == chain.nodes.back()) {
            out.push_back(std::move(chain));
            continue;
        }
        // Forward from its last node, then backward from its first.
        for (int side = 0; side < 2; ++side) {
            for (;;) {
                if (chain.nodes.front() == chain.nodes.back()) {
                    break;  // the chain closed into a ring
                }
                const std::size_t j = next_at(chain.nodes.back(), chain);
                if (j == SIZE_MAX) {
                    break;
                }
                used[j] = true;
                Feature& piece = features[j];
                // A piece that ends here instead of starting is turned round. Its first point is
                // the chain's last one and is skipped: nodes 1, 2 and 3, 2 become 1, 2, 3.
                if (piece.nodes.front() != chain.nodes.back()) {
                    std::reverse(piece.points.begin(), piece.points.end());
                    std::reverse(piece.nodes.begin(), piece.nodes.end());
                }
                chain.points.insert(chain.points.end(), piece.points.begin() + 1,
                                    piece.points.end());
                chain.nodes.insert(chain.nodes.end(), piece.nodes.begin() + 1, piece.nodes.end());
            }
            std::reverse(chain.points.begin(), chain.points.end());
            std::reverse(chain.nodes.begin(), chain.nodes.end());
        }
        out.push_back(std::move(chain));
    }
    return out;
}

}  // namespace tarvo::trvc
