/*
 * Turns how often each 16-bit value occurs into a canonical prefix code of limited length, and
 * writes values and the code itself with it. build() gathers the counted values in ascending
 * order, takes plain Huffman depths, brings them under the limit, then sorts by length and value
 * and numbers the codes consecutively. The steps depend on that order: the numbering needs sorted
 * lengths whose Kraft sum fits. Each finished code is stored bit-reversed, and an index from value
 * to entry serves the later lookups.
 */
#include "map/writer/prefix_code.h"

#include <algorithm>
#include <queue>
#include <tuple>

namespace tarvo::map::writer {
namespace {

struct Symbol {
    std::uint16_t value;
    std::uint64_t count;
    // Working field: 0 until huffman_lengths() fills it, then adjusted by limit_lengths().
    int length;
};

// Plain Huffman code lengths; ties are broken by creation order so that the
// same counts always give the same code.
void huffman_lengths(std::vector<Symbol>& symbols) {
    struct Node {
        std::uint64_t weight;
        std::size_t order;
        int parent;
    };
    std::vector<Node> nodes;
    using Item = std::tuple<std::uint64_t, std::size_t, int>;
    // Smallest weight on top; equal weights fall back to the older node, which makes the result
    // repeatable.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    // Leaves go in first, so node i belongs to symbols[i]; the depth loop below relies on it.
    for (const Symbol& s : symbols) {
        nodes.push_back({s.count, nodes.size(), -1});
        queue.emplace(s.count, nodes.back().order, static_cast<int>(nodes.size() - 1));
    }
    while (queue.size() > 1) {
        // The tuple is copied, because pop() ends the life of what top() refers to.
        const auto [wa, oa, a] = queue.top();
        queue.pop();
        const auto [wb, ob, b] = queue.top();
        queue.pop();
        nodes.push_back({wa + wb, nodes.size(), -1});
        const int parent = static_cast<int>(nodes.size() - 1);
        nodes[a].parent = parent;
        nodes[b].parent = parent;
        queue.emplace(wa + wb, nodes.back().order, parent);
    }
    // A leaf's code length is its number of steps up to the root, the one node whose parent stays
    // -1. Counts 1, 1, 2, 4 give lengths 3, 3, 2, 1.
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        int depth = 0;
        for (int n = static_cast<int>(i); nodes[n].parent >= 0; n = nodes[n].parent) {
            ++depth;
        }
        symbols[i].length = depth;
    }
}

// Brings every length down to the limit and then repairs the Kraft sum by
// lengthening the rarest codes that still have room; afterwards codes are
// shortened again where the sum leaves space.
void limit_lengths(std::vector<Symbol>& symbols, int limit) {
    // The Kraft sum is kept in whole units of 2^-limit: a code of length L takes 2^(limit - L)
    // units, and a prefix code exists while the total is at most 2^limit.
    const std::uint64_t full = std::uint64_t{1} << limit;
    std::uint64_t kraft = 0;
    for (Symbol& s : symbols) {
        s.length = std::min(s.length, limit);
        kraft += std::uint64_t{1} << (limit - s.length);
    }
    // Rarest first, so the cheapest codes to lengthen come first.
    std::vector<std::size_t> order(symbols.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(symbols[a].count, symbols[a].value) <
               std::tie(symbols[b].count, symbols[b].value);
    });
    while (kraft > full) {
        // order.size() means no candidate yet. The longest code below the limit wins, since
        // lengthening it gives up the fewest units; among equal lengths the strict comparison
        // keeps the rarest.
        std::size_t best = order.size();
        for (std::size_t k = 0; k < order.size(); ++k) {
            const Symbol& s = symbols[order[k]];
            if (s.length < limit && (best == order.size() || s.length > symbols[best].length)) {
                best = order[k];
            }
        }
        // One more bit halves a code's share. With limit 2, lengths 1, 2, 3, 3 are cut to 1, 2, 2,
        // 2 and take 5 of 4 units; lengthening the first frees one unit and the sum fits.
        kraft -= std::uint64_t{1} << (limit - symbols[best].length - 1);
        ++symbols[best].length;
    }
    // Most frequent first, so that spare room goes where a shorter code saves the most bits.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Symbol& s = symbols[*it];
        while (s.length > 1 && kraft + (std::uint64_t{1} << (limit - s.length)) <= full) {
            kraft += std::uint64_t{1} << (limit - s.length);
            --s.length;
        }
    }
}

// Mirrors the low `length` bits, so that the first bit of the code lands in bit 0: 110 becomes
// 011.
std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t out = 0;
    for (int i = 0; i < length; ++i) {
        out |= ((code >> (length - 1 - i)) & 1u) << i;
    }
    return out;
}

}  // namespace

PrefixCode PrefixCode::build(const SymbolCounts& counts, int length_limit) {
    std::vector<Symbol> symbols;
    for (std::uint32_t v = 0; v < 65536; ++v) {
        if (counts.count(static_cast<std::uint16_t>(v)) > 0) {
            symbols.push_back(
                {static_cast<std::uint16_t>(v), counts.count(static_cast<std::uint16_t>(v)), 0});
        }
    }
    PrefixCode code;
    // A lone value needs no bits to tell it apart, so its entry has length 0.
    if (symbols.size() == 1) {
        code.entries_.push_back({symbols[0].value, 0, 0});
    } else if (symbols.size() > 1) {
        int limit = std::max(length_limit, 1);
        // Raises a limit too small for the number of values: 5 values with limit 2 get limit 3.
        // Without this the repair loop in limit_lengths() could run out of codes to lengthen.
        while ((std::size_t{1} << limit) < symbols.size()) {
            ++limit;
        }
        huffman_lengths(symbols);
        limit_lengths(symbols, limit);
        std::sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) {
            return std::tie(a.length, a.value) < std::tie(b.length, b.value);
        });
        std::uint32_t next = 0;
        int previous = symbols.front().length;
        for (const Symbol& s : symbols) {
            // Canonical numbering: add one after each code and append zeros when the length grows.
            // Lengths 1, 2, 3, 3 give 0, 10, 110, 111. Sorting by length keeps the shift from
            // going negative.
            next <<= (s.length - previous);
            previous = s.length;
            code.entries_.push_back(
                {s.value, static_cast<std::uint8_t>(s.length), reversed(next, s.length)});
            ++next;
        }
    }
    if (!code.entries_.empty()) {
        code.index_.assign(65536, -1);
    }
    for (std::size_t i = 0; i < code.entries_.size(); ++i) {
        code.index_[code.entries_[i].value] = static_cast<std::int32_t>(i);
    }
    return code;
}

void PrefixCode::write(BitWriter& out, std::uint16_t value) const {
    const CodeEntry& e = entry(value);
    out.write_bits(e.bits, e.length);
}

std::vector<std::uint8_t> PrefixCode::serialize() const {
    std::vector<std::uint8_t> out;
    const auto count = static_cast<std::uint16_t>(entries_.size());
    out.push_back(static_cast<std::uint8_t>(count & 0xFF));
    out.push_back(static_cast<std::uint8_t>(count >> 8));
    for (const CodeEntry& e : entries_) {
        out.push_back(static_cast<std::uint8_t>(e.value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(e.value >> 8));
        out.push_back(e.length);
        // Low byte first and only as many bytes as the length needs: 9 bits take two bytes, a
        // length of 0 takes none.
        for (int byte = 0; byte * 8 < e.length; ++byte) {
            out.push_back(static_cast<std::uint8_t>((e.bits >> (byte * 8)) & 0xFF));
        }
    }
    return out;
}

}  // namespace tarvo::map::writer
