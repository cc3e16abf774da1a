#pragma once

// Which alphabet each distinct label is written in, and which labels go into
// the shared label area instead of being repeated inline.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvo::map::writer::detail {

enum class Alphabet : std::uint8_t { a, b };

struct PlannedLabel {
    std::u16string symbols;
    std::size_t uses = 0;
    Alphabet alphabet = Alphabet::a;
    bool shared = false;
    std::uint32_t area_offset = 0;  // bytes from the start of the shared area
};

class LabelPlan {
  public:
    // Returns the label's id; the empty label has none (−1).
    std::int32_t add_use(const std::u16string& symbols);

    // Splits the labels by script: the script with more symbols takes
    // alphabet A. The reader sizes its drawing buffer by the longest label of
    // alphabet A, so a longer label of the other script moves to A as well.
    // Labels used at least `share_from_uses` times (0 = never) and long
    // enough to gain from it are shared.
    void decide(std::size_t share_from_uses);

    const std::vector<PlannedLabel>& labels() const { return labels_; }
    std::vector<PlannedLabel>& labels() { return labels_; }

  private:
    std::vector<PlannedLabel> labels_;
    std::unordered_map<std::u16string, std::int32_t> ids_;
};

}  // namespace tarvo::map::writer::detail
