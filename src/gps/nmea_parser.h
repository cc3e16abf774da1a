#pragma once

// The NMEA-0183 parser: cuts the bytes read from a port into sentences at
// each '$', checks their checksums, reads their fields in place into the
// pending fix of the current receiver epoch, and commits that fix once per
// epoch. Its feed result tells the reader thread whether the port carries
// NMEA at all. No allocation: the only copies are the unfinished sentence
// kept between blocks and the satellites of the merged sky, both in fixed
// storage of the parser.
//
// GP-talker sentences alone are read unless the all-talkers switch is on;
// then the talkers of every satellite system (GN, GL, GA, GB, BD, GQ) share
// the GP sentence table: their GSV groups fill one satellite list, their GSA
// lists one count of satellites used.

#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "gps/gps_fix.h"
#include "gps/merged_sky.h"
#include "gps/nmea_target.h"
#include "gps/satellite_numbers.h"

namespace tarvo::gps {

enum class FeedResult : int {
    waiting = 0,     // no sentence recognised since the last commit
    recognised = 1,  // NMEA sentences are coming in
    failure = 2,     // no data for too long, or not NMEA
};

// Milliseconds that wrap; the program passes the system tick count, tests a
// clock of their own.
using TickSource = std::uint32_t (*)();

class NmeaParser {
  public:
    static constexpr std::size_t k_buffer_size = 256;
    static constexpr std::uint32_t k_silence_limit_ms = 5000;
    static constexpr std::uint32_t k_commit_interval_ms = 6000;

    // Without `allTalkers` (or while it is off) only GP-talker sentences count.
    explicit NmeaParser(NmeaTarget& target, TickSource ticks = nullptr,
                        const std::atomic<bool>* allTalkers = nullptr);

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
        const std::uint8_t* begin;
        const std::uint8_t* end;
        // An empty field counts as absent.
        bool present() const { return begin < end; }
    };
    static constexpr int k_max_fields = 21;  // field 0 unused; GSV goes to 20
    // Filled whole by the splitter (fields 1 to 20, those after the line's
    // last empty), so it is left uninitialised until then: a sentence is
    // made for every line read.
    struct Sentence {
        Field fields[k_max_fields];
        int count;  // fields in the line, empty ones included
        const std::uint8_t* chunk_end;
        const Field& operator[](int i) const { return fields[i]; }
    };

  private:
    using Handler = void (NmeaParser::*)(const Sentence&, GpsFix&);
    struct SentenceType {
        std::uint64_t tag;  // "GPRMC," as one number: its bytes from the lowest up
        Handler handler;
    };
    static const SentenceType k_sentences[];
    const SentenceType* find_type(const std::uint8_t* tag) const;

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

    // The epoch check of a time field; with all talkers, an empty time field
    // (a receiver without a fix, one of several talkers) closes no epoch.
    void epoch_time(const Sentence& s, int field);
    void on_gsv_of_all(const Sentence& s);
    std::int32_t note_used_satellites(const Sentence& s);
    void note_other_talker(const std::uint8_t* line, const std::uint8_t* chunk_end);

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

    // Every talker: the switch, and what the line being parsed speaks for.
    const std::atomic<bool>* allTalkers_;
    bool allNow_ = false;
    SatelliteSystem lineSystem_ = SatelliteSystem::gps;
    MergedSky sky_;
    // The satellites the epoch's GSA sentences list as used.
    std::bitset<k_satellite_number_limit> usedInEpoch_;
    std::int32_t usedCount_ = 0;

    // GP talker only: positions of other talkers in several seconds, while
    // no GP position came, raise the question once.
    static constexpr int k_other_seconds_to_ask = 3;
    bool gpPositionSeen_ = false;
    bool otherTalkersReported_ = false;
    int otherSeconds_ = 0;
    std::int32_t otherStamp_ = -1;
};

}  // namespace tarvo::gps
