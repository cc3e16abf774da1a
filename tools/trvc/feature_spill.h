#pragma once

// Features set aside on disk while the input streams past: the atlas reads
// its input once, drops every feature into the bucket of its tile, and each
// tile later takes back its own features, in the order they came. Only a
// bounded amount stays in memory; the rest waits in one unlinked file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "trvc/source_data.h"

namespace tarvo::trvc {

class FeatureSpill {
  public:
    // The file is made in `folder` and unlinked at once; none can be made:
    // everything stays in memory. `budget` bytes are buffered before the
    // buffers go to the file.
    explicit FeatureSpill(const std::string& folder, std::size_t budget = 32u << 20);
    ~FeatureSpill();
    FeatureSpill(const FeatureSpill&) = delete;
    FeatureSpill& operator=(const FeatureSpill&) = delete;

    void add(std::size_t bucket, const Feature& feature);
    // The bucket's features in the order they were added; may be called
    // from several threads at once for different buckets once adding is over.
    // False when the file cannot be read back.
    bool take(std::size_t bucket, std::vector<Feature>& out) const;

    std::size_t buckets() const { return buckets_.size(); }
    // Bytes a bucket holds, to weigh the jobs.
    std::uint64_t bytes_of(std::size_t bucket) const;
    std::uint64_t features_of(std::size_t bucket) const;

  private:
    struct Chunk {
        std::uint64_t offset;
        std::uint64_t size;
    };
    struct Bucket {
        std::vector<std::uint8_t> buffer;
        std::vector<Chunk> chunks;
        std::uint64_t bytes = 0;
        std::uint64_t features = 0;
    };
    void flush();

    int fd_ = -1;
    bool full_ = false;
    std::uint64_t file_size_ = 0;
    std::size_t budget_;
    std::size_t buffered_ = 0;
    std::vector<Bucket> buckets_;
};

// One feature as bytes and back; the reader tells damage by a false.
void append_feature(const Feature& feature, std::vector<std::uint8_t>& out);
bool read_feature(const std::uint8_t*& at, const std::uint8_t* end, Feature& feature);

}  // namespace tarvo::trvc
