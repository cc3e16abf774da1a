/*
 * Collects the distinct labels of a map with their use counts, then picks an alphabet for each and
 * marks those worth sharing. Every add_use has to come before decide, which works from the final
 * counts.
 */
#include "map/writer/detail/label_plan.h"

#include <algorithm>

namespace tarvo::map::writer::detail {
namespace {

// A shared label costs a reference of some 10–20 bits in every object; below
// this many symbols writing it inline is about as cheap.
constexpr std::size_t k_shortest_shared = 3;

// A single character from U+0400 to U+052F makes the whole label count as Cyrillic.
bool is_cyrillic(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c >= 0x0400 && c <= 0x052F; });
}

}  // namespace

std::int32_t LabelPlan::add_use(const std::u16string& symbols) {
    if (symbols.empty()) {
        return -1;
    }
    // The id is the index the label is about to get in labels_, so that list must not be reordered
    // while ids are in use.
    auto [it, inserted] = ids_.try_emplace(symbols, static_cast<std::int32_t>(labels_.size()));
    if (inserted) {
        labels_.push_back({symbols, 0, Alphabet::a, false, 0});
    }
    ++labels_[it->second].uses;
    return it->second;
}

void LabelPlan::decide(std::size_t share_from_uses) {
    std::size_t cyrillic = 0;
    std::size_t other = 0;
    // Symbols are weighted by use: a label of 5 symbols used 4 times counts as 20. On a tie the
    // other script takes alphabet A.
    for (const PlannedLabel& l : labels_) {
        (is_cyrillic(l.symbols) ? cyrillic : other) += l.symbols.size() * l.uses;
    }
    const bool cyrillic_in_a = cyrillic > other;
    std::size_t longest_a = 0;
    for (PlannedLabel& l : labels_) {
        l.alphabet = is_cyrillic(l.symbols) == cyrillic_in_a ? Alphabet::a : Alphabet::b;
        if (l.alphabet == Alphabet::a) {
            longest_a = std::max(longest_a, l.symbols.size());
        }
    }
    // This needs a second pass because longest_a must be final first. If it is 12, a label of 15
    // symbols in B moves to A and one of 12 stays. longest_a is not raised by a move, so the
    // outcome does not depend on label order.
    for (PlannedLabel& l : labels_) {
        if (l.symbols.size() > longest_a) {
            l.alphabet = Alphabet::a;
        }
        l.shared = share_from_uses > 0 && l.uses >= share_from_uses &&
                   l.symbols.size() >= k_shortest_shared;
    }
}

}  // namespace tarvo::map::writer::detail
