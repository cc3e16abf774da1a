/*
 * Turns a serialized list of prefix codes into the pool of 256-entry blocks that decode walks.
 * Loading starts from an empty root block, adds a block when a leading code byte has none yet, and
 * writes the value into the block reached by the code's last byte.
 */
#include "map/code_table.h"

namespace tarvo::map {

CodeTable::CodeTable() : pool_(256) {}

void CodeTable::clear() {
    // The root block is kept even when empty, because decode indexes it without a check.
    pool_.assign(256, Entry{});
    largest_value_ = 0;
}

std::optional<std::size_t> CodeTable::load(platform::ByteView bytes, std::size_t offset) {
    clear();
    const auto count = bytes.read<std::uint16_t>(offset);
    if (!count) {
        return std::nullopt;
    }
    std::size_t position = offset + 2;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto value = bytes.read<std::uint16_t>(position);
        const auto length = bytes.read<std::uint8_t>(position + 2);
        if (!value || !length) {
            clear();
            return std::nullopt;
        }
        position += 3;
        if (*length == 0) {
            for (std::size_t k = 0; k < 256; ++k) {
                pool_[k] = Entry{0, *value, 0};
            }
        } else {
            // Rounds bits up to whole bytes: 8 bits take one byte, 9 take two.
            const std::size_t code_bytes = (*length + 7u) / 8u;
            if (!bytes.contains(position, code_bytes)) {
                clear();
                return std::nullopt;
            }
            const std::uint8_t* code = bytes.data() + position;
            std::size_t table = 0;
            for (std::size_t b = 0; b + 1 < code_bytes; ++b) {
                Entry& step = pool_[table * 256 + code[b]];
                if (step.sub_table == 0) {
                    const std::size_t blocks = pool_.size() / 256;
                    if (blocks > k_max_sub_tables) {
                        clear();
                        return std::nullopt;
                    }
                    // With only the root present this is 1, so 0 stays free to mean no sub-table.
                    step.sub_table = static_cast<std::uint32_t>(blocks);
                    // Growing the pool moves its entries: look the step up again.
                    const std::size_t step_index = table * 256 + code[b];
                    pool_.resize(pool_.size() + 256);
                    table = pool_[step_index].sub_table;
                } else {
                    table = step.sub_table;
                }
            }
            // Bits used in the last byte, 1 to 8: a length of 11 leaves 3, a length of 16 leaves
            // 8.
            const unsigned rest = *length - 8u * static_cast<unsigned>(code_bytes - 1);
            const unsigned low_bits = code[code_bytes - 1] & ((1u << rest) - 1u);
            // Every index whose low `rest` bits are the code's last bits.
            for (unsigned k = low_bits; k < 256; k += 1u << rest) {
                Entry& entry = pool_[table * 256 + k];
                entry.length = static_cast<std::uint16_t>(rest);
                entry.value = *value;
            }
            position += code_bytes;
        }
        if (*value > largest_value_) {
            largest_value_ = *value;
        }
    }
    return position;
}

}  // namespace tarvo::map
