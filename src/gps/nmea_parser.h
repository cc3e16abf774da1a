#pragma once

// The NMEA-0183 parser: cuts the bytes read from a port into sentences at
// each '$', checks their checksums, reads their fields in place into the
// pending fix of the current receiver epoch, and commits that fix once per
// epoch. Its feed result tells the reader thread whether the port carries
// NMEA at all. No allocation: the only copy is the unfinished sentence kept
// between blocks.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "gps/gps_fix.h"
#include "gps/nmea_target.h"

namespace tarvo::gps {

enum class FeedResult : int {
    waiting = 0,     // no sentence recognised since the last commit
    recognised = 1,  // NMEA sentences are coming in
    failure = 2,     // no data for too long, or not NMEA
};

// Checksum mismatches of all ports since start (or the gauge's reset).
extern std::atomic<std::uint32_t> checksumErrors;

// Milliseconds that wrap; the program passes the system tick count, tests a
// clock of their own.
using TickSource = std::uint32_t (*)();

class NmeaParser {
  public:
    static constexpr std::size_t k_buffer_size = 256;
    static constexpr std::uint32_t k_silence_limit_ms = 5000;
    static constexpr std::uint32_t k_commit_interval_ms = 6000;

    explicit NmeaParser(NmeaTarget& target, TickSource ticks = nullptr);

    // The state of a freshly configured port: empty buffer, nothing seen, the
    // data and commit clocks started now.
    void reset();

    // One block as read (length 0 when the port has nothing waiting).
    FeedResult feed(const std::uint8_t* bytes, std::size_t length);

    // Parses every sentence line of one chunk into `fix`; true when a line
    // starting with '$' and long enough to be a sentence was met.
    bool parseChunk(const std::uint8_t* bytes, std::size_t length, GpsFix& fix);

    // Commits when the hhmmss stamp of a time field differs from the last.
    void checkEpoch(const std::uint8_t* field, const std::uint8_t* chunk_end);

    // Hands the pending fix to the target and starts the next one.
    void commitPendingFix();

    const GpsFix& pendingFix() const { return pendingFix_; }
    std::size_t bufferedLength() const { return bufferedLength_; }
    bool sentenceSeen() const { return sentenceSeen_; }

    struct Field {
        const std::uint8_t* begin = nullptr;
        const std::uint8_t* end = nullptr;
        bool present = false;
    };
    static constexpr int k_max_fields = 20;  // field 0 unused; GSV goes to 19
    struct Sentence {
        Field fields[k_max_fields];
        const std::uint8_t* chunk_end = nullptr;
        const Field& operator[](int i) const { return fields[i]; }
    };

  private:
    using Handler = void (NmeaParser::*)(const Sentence&, GpsFix&);
    struct SentenceType {
        char tag[7];
        Handler handler;
    };
    static const SentenceType k_sentences[];

    void parse_line(const std::uint8_t* line, const std::uint8_t* line_end,
                    const std::uint8_t* chunk_end, GpsFix& fix);

    void on_rmc(const Sentence& s, GpsFix& fix);
    void on_gga(const Sentence& s, GpsFix& fix);
    void on_gll(const Sentence& s, GpsFix& fix);
    void on_ignored(const Sentence& s, GpsFix& fix);
    void on_pgrmz(const Sentence& s, GpsFix& fix);
    void on_pgrme(const Sentence& s, GpsFix& fix);
    void on_gsa(const Sentence& s, GpsFix& fix);
    void on_gsv(const Sentence& s, GpsFix& fix);
    void on_hdg(const Sentence& s, GpsFix& fix);
    void on_dpt(const Sentence& s, GpsFix& fix);
    void on_dbt(const Sentence& s, GpsFix& fix);
    void on_mtw(const Sentence& s, GpsFix& fix);

    std::uint32_t now() const;

    NmeaTarget& target_;
    TickSource ticks_;
    std::uint8_t sentenceBuffer_[k_buffer_size] = {};
    std::size_t bufferedLength_ = 0;
    std::uint32_t lastDataTick_ = 0;
    std::uint32_t lastCommitTick_ = 0;
    bool sentenceSeen_ = false;
    GpsFix pendingFix_;
    std::int32_t lastTimeStamp_ = -1;
};

}  // namespace tarvo::gps
