/*
 * Features are serialised into one byte buffer per bucket, and once the buffers together reach a
 * budget they are moved to a temporary file, to be decoded again one bucket at a time.
 * append_feature and read_feature define the record format and must list the same fields in the
 * same order. FeatureSpill remembers where each bucket's chunks lie in the file, and falls back to
 * memory alone when the file cannot be created or written.
 */
#include "trvc/feature_spill.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <type_traits>

namespace tarvo::trvc {
namespace {

// Copies the bytes as they lie in memory, so the format depends on the machine and on the exact
// type passed. get must be called with the same type.
template <class T>
void put(std::vector<std::uint8_t>& out, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

template <class T>
void put_all(std::vector<std::uint8_t>& out, const std::vector<T>& values) {
    put(out, static_cast<std::uint32_t>(values.size()));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
}

// On failure neither the position nor the value changes.
template <class T>
bool get(const std::uint8_t*& at, const std::uint8_t* end, T& value) {
    if (static_cast<std::size_t>(end - at) < sizeof value) {
        return false;
    }
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return true;
}

template <class Container>
bool get_all(const std::uint8_t*& at, const std::uint8_t* end, Container& values) {
    std::uint32_t n = 0;
    // Divides the bytes left instead of multiplying the count, so a damaged count cannot overflow
    // the check or cause a huge resize.
    if (!get(at, end, n) ||
        static_cast<std::size_t>(end - at) / sizeof(typename Container::value_type) < n) {
        return false;
    }
    values.resize(n);
    if (n != 0) {
        std::memcpy(values.data(), at, n * sizeof(typename Container::value_type));
    }
    at += n * sizeof(typename Container::value_type);
    return true;
}

// pwrite may take only part of the data, so the loop continues with the rest.
bool write_all(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool read_all(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = pread(fd, data, size, static_cast<off_t>(offset));
        // Zero means the file ended before the requested size, which counts as a failure.
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

void append_feature(const Feature& f, std::vector<std::uint8_t>& out) {
    put(out, static_cast<std::uint8_t>(f.geometry));
    put(out, f.type);
    put(out, f.coarsest_bits);
    // Bit 1 is road and bit 2 is one-way, so a one-way road is stored as 3.
    put(out, static_cast<std::uint8_t>((f.road ? 1 : 0) | (f.one_way ? 2 : 0)));
    put(out, f.way_id);
    put(out, static_cast<std::uint32_t>(f.label.size()));
    const auto* label = reinterpret_cast<const std::uint8_t*>(f.label.data());
    out.insert(out.end(), label, label + f.label.size() * sizeof(char16_t));
    put_all(out, f.points);
    put(out, static_cast<std::uint32_t>(f.holes.size()));
    for (const auto& hole : f.holes) {
        put_all(out, hole);
    }
    put_all(out, f.nodes);
}

// Moves `at` past one record. After a failure f may be partly filled and `at` may stand inside the
// record.
bool read_feature(const std::uint8_t*& at, const std::uint8_t* end, Feature& f) {
    std::uint8_t geometry = 0, flags = 0;
    std::uint32_t holes = 0;
    if (!get(at, end, geometry) || geometry > static_cast<std::uint8_t>(Geometry::area) ||
        !get(at, end, f.type) || !get(at, end, f.coarsest_bits) || !get(at, end, flags) ||
        !get(at, end, f.way_id) || !get_all(at, end, f.label) || !get_all(at, end, f.points) ||
        !get(at, end, holes)) {
        return false;
    }
    f.geometry = static_cast<Geometry>(geometry);
    f.road = (flags & 1) != 0;
    f.one_way = (flags & 2) != 0;
    f.holes.clear();
    for (std::uint32_t h = 0; h < holes; ++h) {
        f.holes.emplace_back();
        if (!get_all(at, end, f.holes.back())) {
            return false;
        }
    }
    return get_all(at, end, f.nodes);
}

FeatureSpill::FeatureSpill(const std::string& folder, std::size_t budget) : budget_(budget) {
    std::string name = folder + "/.trvc-spill-XXXXXX";
    fd_ = mkstemp(name.data());
    if (fd_ >= 0) {
        // The open descriptor keeps the file usable without its name, and the system frees the
        // space when it is closed, even after a crash.
        unlink(name.c_str());
    }
}

FeatureSpill::~FeatureSpill() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void FeatureSpill::add(std::size_t bucket, const Feature& feature) {
    if (bucket >= buckets_.size()) {
        buckets_.resize(bucket + 1);
    }
    Bucket& b = buckets_[bucket];
    const std::size_t before = b.buffer.size();
    append_feature(feature, b.buffer);
    const std::size_t added = b.buffer.size() - before;
    b.bytes += added;
    ++b.features;
    buffered_ += added;
    // The budget covers all buckets together, so one addition can write out every buffer.
    if (fd_ >= 0 && !full_ && buffered_ >= budget_) {
        flush();
    }
}

void FeatureSpill::flush() {
    for (Bucket& b : buckets_) {
        if (b.buffer.empty()) {
            continue;
        }
        if (!write_all(fd_, b.buffer.data(), b.buffer.size(), file_size_)) {
            // The disk is full: what is left stays in memory.
            full_ = true;
            return;
        }
        // A buffer holds whole features, so no record is split between chunks and take can decode
        // each chunk alone.
        b.chunks.push_back({file_size_, b.buffer.size()});
        file_size_ += b.buffer.size();
        b.buffer.clear();
        // clear alone keeps the capacity, and the memory would not be given back.
        b.buffer.shrink_to_fit();
    }
    buffered_ = 0;
}

std::uint64_t FeatureSpill::bytes_of(std::size_t bucket) const {
    return bucket < buckets_.size() ? buckets_[bucket].bytes : 0;
}

std::uint64_t FeatureSpill::features_of(std::size_t bucket) const {
    return bucket < buckets_.size() ? buckets_[bucket].features : 0;
}

// Appends the features in the order they were added: chunks first, then the buffer, which holds
// the newest. The bucket is left as it is and can be taken again. An unknown bucket counts as
// empty; after a failure `out` may hold some of the features.
bool FeatureSpill::take(std::size_t bucket, std::vector<Feature>& out) const {
    if (bucket >= buckets_.size()) {
        return true;
    }
    const Bucket& b = buckets_[bucket];
    out.reserve(out.size() + b.features);
    std::vector<std::uint8_t> bytes;
    auto decode = [&out](const std::uint8_t* at, const std::uint8_t* end) {
        while (at < end) {
            Feature f;
            if (!read_feature(at, end, f)) {
                return false;
            }
            out.push_back(std::move(f));
        }
        return true;
    };
    for (const Chunk& chunk : b.chunks) {
        bytes.resize(chunk.size);
        if (!read_all(fd_, bytes.data(), bytes.size(), chunk.offset) ||
            !decode(bytes.data(), bytes.data() + bytes.size())) {
            return false;
        }
    }
    return decode(b.buffer.data(), b.buffer.data() + b.buffer.size());
}

}  // namespace tarvo::trvc
