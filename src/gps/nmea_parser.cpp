#include "gps/nmea_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "gps/nmea_numbers.h"
#include "platform/clock.h"

namespace tarvo::gps {

namespace {

using Field = NmeaParser::Field;
using Sentence = NmeaParser::Sentence;

constexpr float k_knots_to_kmh = 1.852f;
constexpr double k_feet_to_metres = 1.0 / 3.28084;
constexpr float k_feet_to_metres_single = static_cast<float>(1.0 / 3.28084);
constexpr float k_seconds_to_days = 1.1574074e-5f;

// The presence flags a "no fix" report takes away from the pending fix.
constexpr std::uint32_t k_no_fix_clears = Position | HorizontalError | VerticalError | Hdop | Vdop;

std::uint8_t first_byte(const Field& f) {
    return f.begin < f.end ? *f.begin : 0;
}

std::size_t length_of(const Field& f) {
    return static_cast<std::size_t>(f.end - f.begin);
}

float float_of(const Field& f) {
    return readFloat(f.begin, f.end).value;
}

std::int32_t int_of(const Field& f) {
    return readInt(f.begin, f.end).value;
}

void set_float(const Field& f, float& target, std::uint32_t flag, GpsFix& fix) {
    if (f.present()) {
        target = float_of(f);
        fix.flags |= flag;
    }
}

// The first `c` in [p, end), or end: memchr scans a word at a time where a
// byte loop would look at every byte of a busy log.
const std::uint8_t* find_byte(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t c) {
    if (p >= end) {
        return end;
    }
    if (*p == c) {
        return p;  // the '$' that begins most blocks
    }
    const void* at = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return at != nullptr ? static_cast<const std::uint8_t*>(at) : end;
}

// The commas among the eight bytes at p, each marked by the top bit of its
// byte, the first byte's in the lowest place.
std::uint64_t comma_marks(const std::uint8_t* p) {
    constexpr std::uint64_t commas = 0x2C2C2C2C2C2C2C2Cull;
    constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    const std::uint64_t x = word ^ commas;  // a comma's byte becomes 0
    return ~(((x & low_bits) + low_bits) | x | low_bits);
}

// Fields follow the sentence tag, each ending at the next comma of the chunk.
// A field without a comma after it is the last of its line and ends where the
// checksum or the line ending begins, so that an empty last field stays empty.
// Fields are a few bytes long, too short for a search per field to pay: the
// commas are found eight bytes at a time in one pass.
void split_fields(const std::uint8_t* p, const std::uint8_t* chunk_end, Sentence& s) {
    s.chunk_end = chunk_end;
    int next = 1;
    const std::uint8_t* start = p;  // of the field being read
    // Ends the field at `comma`; true when every field is read.
    const auto cut = [&](const std::uint8_t* comma) {
        s.fields[next++] = {start, comma};
        start = comma + 1;
        return next == NmeaParser::k_max_fields;
    };
    for (; chunk_end - p >= 8; p += 8) {
        for (std::uint64_t marks = comma_marks(p); marks != 0; marks &= marks - 1) {
            if (cut(p + std::countr_zero(marks) / 8)) {
                s.count = NmeaParser::k_max_fields - 1;
                return;
            }
        }
    }
    for (; p < chunk_end; ++p) {
        if (*p == ',' && cut(p)) {
            s.count = NmeaParser::k_max_fields - 1;
            return;
        }
    }
    const std::uint8_t* end = start;
    while (end < chunk_end && *end != '*' && *end != '\r' && *end != '\n') {
        ++end;
    }
    s.fields[next] = {start, end};
    s.count = next;
    for (int j = next + 1; j < NmeaParser::k_max_fields; ++j) {
        s.fields[j] = {chunk_end, chunk_end};
    }
}

// The checksum of a line: the XOR of its bytes, eight at a time and then the
// eight lanes folded into one (the parser's hottest loop on a busy log).
std::uint8_t xor_of(const std::uint8_t* p, const std::uint8_t* end) {
    std::uint64_t wide = 0;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        wide ^= word;
    }
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    auto sum = static_cast<std::uint8_t>(wide);
    for (; p < end; ++p) {
        sum ^= *p;
    }
    return sum;
}

// ddmm.mmmm (latitude, 2 degree digits) or dddmm.mmmm (longitude, 3).
float read_coordinate(const Field& f, std::size_t degree_digits) {
    const std::uint8_t* minutes_start = f.begin + std::min(degree_digits, length_of(f));
    const float degrees = static_cast<float>(readInt(f.begin, minutes_start).value);
    const float minutes = readFloat(minutes_start, f.end).value;
    return minutes * (1.0f / 60.0f) + degrees;
}

bool read_position(const Field& lat, const Field& ns, const Field& lon, const Field& ew,
                   GpsFix& fix) {
    if (!lat.present() || !lon.present()) {
        return false;
    }
    fix.latitude = read_coordinate(lat, 2) * (first_byte(ns) == 'S' ? -1.0f : 1.0f);
    fix.longitude = read_coordinate(lon, 3) * (first_byte(ew) == 'W' ? -1.0f : 1.0f);
    fix.flags |= Position;
    return true;
}

void set_fix_type(std::int32_t code, GpsFix& fix) {
    if (code == fix_invalid) {
        fix.flags &= ~k_no_fix_clears;
    }
    fix.fixType = code;
    fix.flags |= FixType;
}

std::int32_t fix_type_of_quality(std::uint8_t digit) {
    static constexpr std::int32_t by_digit[] = {
        fix_invalid,   fix_3d,        fix_3d_diff, fix_pps,        fix_rtk,
        fix_float_rtk, fix_estimated, fix_manual,  fix_simulation,
    };
    if (digit < '0' || digit > '8') {
        return fix_unknown;
    }
    return by_digit[digit - '0'];
}

// An altitude in metres, or in feet when its unit is anything but metres.
float metres_from(const Field& value, const Field& unit) {
    const double factor = first_byte(unit) == 'M' ? 1.0 : k_feet_to_metres;
    return static_cast<float>(static_cast<double>(float_of(value)) * factor);
}

std::optional<int> two_digits(const std::uint8_t* p) {
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') {
        return std::nullopt;
    }
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// RMC date ddmmyy and time hhmmss[.sss] as an OLE Automation date.
std::optional<double> rmc_time(const Field& time, const Field& date) {
    if (length_of(date) < 6 || length_of(time) < 6) {
        return std::nullopt;
    }
    const auto day = two_digits(date.begin), month = two_digits(date.begin + 2),
               year = two_digits(date.begin + 4), hour = two_digits(time.begin),
               minute = two_digits(time.begin + 2), second = two_digits(time.begin + 4);
    if (!day || !month || !year || !hour || !minute || !second) {
        return std::nullopt;
    }
    platform::SystemTime st;
    st.year = static_cast<std::uint16_t>(2000 + *year);
    st.month = static_cast<std::uint16_t>(*month);
    st.day = static_cast<std::uint16_t>(*day);
    st.hour = static_cast<std::uint16_t>(*hour);
    st.minute = static_cast<std::uint16_t>(*minute);
    st.second = static_cast<std::uint16_t>(*second);
    std::optional<double> value = platform::system_time_to_variant(st);
    if (!value) {
        return std::nullopt;
    }
    if (length_of(time) > 6 && time.begin[6] == '.') {
        const float fraction = readFloat(time.begin + 6, time.end).value;
        *value += static_cast<double>(fraction * k_seconds_to_days);
    }
    return value;
}

}  // namespace

namespace {

// A sentence tag with its comma ("GPRMC,") as one number, the key of the
// slot table below.
constexpr std::uint64_t tag_of(const char* tag) {
    std::uint64_t number = 0;
    for (int i = 0; i < 6; ++i) {
        number |= std::uint64_t{static_cast<std::uint8_t>(tag[i])} << (8 * i);
    }
    return number;
}

std::uint64_t tag_at(const std::uint8_t* bytes) {
    std::uint64_t number = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&number, bytes, 6);
        return number;
    }
    for (int i = 0; i < 6; ++i) {
        number |= std::uint64_t{bytes[i]} << (8 * i);
    }
    return number;
}

constexpr std::uint64_t k_talker_mask = 0xFFFF;  // the tag's first two bytes
constexpr std::uint64_t k_gp_talker = tag_of("GP,,,,") & k_talker_mask;

}  // namespace

constexpr NmeaParser::SentenceType NmeaParser::k_sentences[] = {
    {tag_of("GPRMC,"), &NmeaParser::on_rmc},   {tag_of("GPGGA,"), &NmeaParser::on_gga},
    {tag_of("GPGLL,"), &NmeaParser::on_gll},   {tag_of("GPVTG,"), &NmeaParser::on_ignored},
    {tag_of("PGRMZ,"), &NmeaParser::on_pgrmz}, {tag_of("PGRMM,"), &NmeaParser::on_ignored},
    {tag_of("PGRME,"), &NmeaParser::on_pgrme}, {tag_of("GPGSA,"), &NmeaParser::on_gsa},
    {tag_of("GPGSV,"), &NmeaParser::on_gsv},   {tag_of("HCHDG,"), &NmeaParser::on_hdg},
    {tag_of("SDDPT,"), &NmeaParser::on_dpt},   {tag_of("SDDBT,"), &NmeaParser::on_dbt},
    {tag_of("SDMTW,"), &NmeaParser::on_mtw},
};

namespace {

// Each known tag has a slot of its own among 32 (the factor was searched
// for that; the table below fails to compile if a tag is added that shares
// one): finding a sentence's type is one multiply and one compare.
constexpr std::uint64_t k_tag_factor = 0x1a2b8f1ff1fd42a3;
constexpr int k_tag_slot_bits = 5;

constexpr std::size_t tag_slot(std::uint64_t tag) {
    return static_cast<std::size_t>((tag * k_tag_factor) >> (64 - k_tag_slot_bits));
}

// The index into the sentence table per slot, -1 where no tag falls.
template <class SentenceType, std::size_t N>
constexpr std::array<std::int8_t, std::size_t{1} << k_tag_slot_bits> tag_slots(
    const SentenceType (&types)[N]) {
    std::array<std::int8_t, std::size_t{1} << k_tag_slot_bits> slots{};
    slots.fill(-1);
    for (std::size_t i = 0; i < N; ++i) {
        std::int8_t& slot = slots[tag_slot(types[i].tag)];
        if (slot >= 0) {
            throw "two sentence tags share a slot: search another factor";
        }
        slot = static_cast<std::int8_t>(i);
    }
    return slots;
}

}  // namespace

NmeaParser::NmeaParser(NmeaTarget& target, TickSource ticks, const std::atomic<bool>* allTalkers)
    : target_(target), ticks_(ticks ? ticks : &platform::tick_count), allTalkers_(allTalkers) {
    pendingFix_.startTick = now();
    lastDataTick_ = lastCommitTick_ = pendingFix_.startTick;
}

std::uint32_t NmeaParser::now() const {
    return ticks_();
}

void NmeaParser::reset() {
    sentenceSeen_ = false;
    bufferedLength_ = 0;
    lastDataTick_ = lastCommitTick_ = now();
}

FeedResult NmeaParser::feed(const std::uint8_t* bytes, std::size_t length) {
    const std::uint32_t tick = now();
    if (length == 0) {
        return tick - lastDataTick_ > k_silence_limit_ms ? FeedResult::failure
                                                         : FeedResult::waiting;
    }
    lastDataTick_ = tick;
    // A receiver that sends no time stamps still gets a commit now and then.
    if (sentenceSeen_ && tick - lastCommitTick_ > k_commit_interval_ms) {
        commitPendingFix();
    }
    const auto seen_result = [this] {
        return sentenceSeen_ ? FeedResult::recognised : FeedResult::waiting;
    };

    const std::uint8_t* end = bytes + length;
    const std::uint8_t* dollar = find_byte(bytes, end, '$');
    if (dollar == end) {
        if (bufferedLength_ + length >= k_buffer_size) {
            return FeedResult::failure;
        }
        std::memcpy(sentenceBuffer_ + bufferedLength_, bytes, length);
        bufferedLength_ += length;
        return seen_result();
    }

    // The bytes before the first '$' finish the sentence kept from the last
    // block. The buffer may have held only noise, so a miss is no failure.
    const auto lead = static_cast<std::size_t>(dollar - bytes);
    if (bufferedLength_ + lead >= k_buffer_size) {
        return FeedResult::failure;
    }
    std::memcpy(sentenceBuffer_ + bufferedLength_, bytes, lead);
    const std::size_t buffered = bufferedLength_ + lead;
    bufferedLength_ = 0;
    if (parseChunk(sentenceBuffer_, buffered, pendingFix_)) {
        sentenceSeen_ = true;
    }

    // Whole sentences inside the block: anything too short to be one between
    // two '$' means the port does not carry NMEA.
    const std::uint8_t* start = dollar;
    for (const std::uint8_t* next = find_byte(start + 1, end, '$'); next != end;
         next = find_byte(start + 1, end, '$')) {
        if (!parseChunk(start, static_cast<std::size_t>(next - start), pendingFix_)) {
            return FeedResult::failure;
        }
        sentenceSeen_ = true;
        start = next;
    }

    const auto tail = static_cast<std::size_t>(end - start);
    if (tail >= k_buffer_size) {
        return FeedResult::failure;
    }
    std::memcpy(sentenceBuffer_, start, tail);
    bufferedLength_ = tail;
    return seen_result();
}

bool NmeaParser::parseChunk(const std::uint8_t* bytes, std::size_t length, GpsFix& fix) {
    const std::uint8_t* const chunk_end = bytes + length;
    bool candidate_met = false;
    for (const std::uint8_t* line = bytes; line < chunk_end;) {
        const std::uint8_t* newline = find_byte(line, chunk_end, '\n');
        const std::uint8_t* line_end = newline == chunk_end ? chunk_end : newline + 1;
        if (*line == '$' && chunk_end - line > 8) {
            candidate_met = true;
            parse_line(line, line_end, chunk_end, fix);
        }
        line = line_end;
    }
    return candidate_met;
}

void NmeaParser::parse_line(const std::uint8_t* line, const std::uint8_t* line_end,
                            const std::uint8_t* chunk_end, GpsFix& fix) {
    // "*hh\r\n" at the end carries a checksum; a line without it in exactly
    // that place is taken unchecked.
    if (line_end - line > 5 && line_end[-5] == '*') {
        if (readHex(line_end - 4, line_end - 2).value != xor_of(line + 1, line_end - 5)) {
            target_.checksum_failed();
            return;
        }
    }
    allNow_ = allTalkers_ != nullptr && allTalkers_->load(std::memory_order_relaxed);
    lineSystem_ = allNow_ ? talker_system(line[1], line[2]) : SatelliteSystem::gps;
    const SentenceType* type = find_type(line + 1);
    // The GSV groups of one round come one after the other; the first other
    // sentence after them hands the whole sky on.
    if (allNow_ && sky_.changed() && (type == nullptr || type->handler != &NmeaParser::on_gsv)) {
        sky_.publish(target_, now());
    }
    if (type == nullptr) {
        if (!allNow_ && !gpPositionSeen_ && !otherTalkersReported_) {
            note_other_talker(line, chunk_end);
        }
        return;
    }
    Sentence sentence;
    split_fields(line + 7, chunk_end, sentence);
    (this->*type->handler)(sentence, fix);
    if (!allNow_ && fix.has(Position)) {
        gpPositionSeen_ = true;
    }
}

const NmeaParser::SentenceType* NmeaParser::find_type(const std::uint8_t* bytes) const {
    static constexpr auto slots = tag_slots(k_sentences);
    const auto known = [](std::uint64_t tag) -> const SentenceType* {
        const std::int8_t index = slots[tag_slot(tag)];
        return index >= 0 && k_sentences[index].tag == tag ? &k_sentences[index] : nullptr;
    };
    const std::uint64_t tag = tag_at(bytes);
    if (const SentenceType* type = known(tag)) {
        return type;
    }
    if (!allNow_ || lineSystem_ == SatelliteSystem::none) {
        return nullptr;
    }
    // Every satellite system's talker shares the GP sentences.
    return known((tag & ~k_talker_mask) | k_gp_talker);
}

// GP talker only: a receiver that gives valid RMC or GGA positions through
// another talker, in several seconds and never through GP, is one the user
// may want read whole.
void NmeaParser::note_other_talker(const std::uint8_t* line, const std::uint8_t* chunk_end) {
    const bool rmc = std::memcmp(line + 3, "RMC,", 4) == 0;
    const bool gga = std::memcmp(line + 3, "GGA,", 4) == 0;
    if (!rmc && !gga) {
        return;
    }
    const SatelliteSystem system = talker_system(line[1], line[2]);
    if (system == SatelliteSystem::none || system == SatelliteSystem::gps) {
        return;
    }
    Sentence s;
    split_fields(line + 7, chunk_end, s);
    const bool valid =
        rmc ? first_byte(s[2]) == 'A' && s[3].present() && s[5].present()
            : s[6].present() && first_byte(s[6]) != '0' && s[2].present() && s[4].present();
    if (!valid) {
        return;
    }
    const std::uint8_t* stamp_end =
        s[1].begin + std::min<std::ptrdiff_t>(6, chunk_end - s[1].begin);
    const std::int32_t stamp = readInt(s[1].begin, stamp_end).value;
    if (stamp == otherStamp_) {
        return;
    }
    otherStamp_ = stamp;
    if (++otherSeconds_ >= k_other_seconds_to_ask) {
        otherTalkersReported_ = true;
        target_.other_talkers_only();
    }
}

void NmeaParser::checkEpoch(const std::uint8_t* field, const std::uint8_t* chunk_end) {
    const std::uint8_t* end = field + std::min<std::ptrdiff_t>(6, chunk_end - field);
    const std::int32_t stamp = readInt(field, end).value;
    if (stamp != lastTimeStamp_) {
        lastTimeStamp_ = stamp;
        commitPendingFix();
    }
}

void NmeaParser::commitPendingFix() {
    target_.commitFix(pendingFix_);
    const GpsFix old = pendingFix_;
    pendingFix_ = GpsFix{};
    pendingFix_.startTick = now();
    // These change slowly and are not repeated every epoch by all receivers.
    if (old.has(Vdop)) {
        pendingFix_.vdop = old.vdop;
        pendingFix_.flags |= Vdop;
    }
    if (old.has(Depth)) {
        pendingFix_.depth = old.depth;
        pendingFix_.flags |= Depth;
    }
    if (old.has(WaterTemperature)) {
        pendingFix_.waterTemperature = old.waterTemperature;
        pendingFix_.flags |= WaterTemperature;
    }
    usedInEpoch_.reset();
    usedCount_ = 0;
    sentenceSeen_ = false;
    lastCommitTick_ = pendingFix_.startTick;
}

void NmeaParser::epoch_time(const Sentence& s, int field) {
    if (allNow_ && !s[field].present()) {
        return;
    }
    checkEpoch(s[field].begin, s.chunk_end);
}

void NmeaParser::on_rmc(const Sentence& s, GpsFix& fix) {
    epoch_time(s, 1);
    if (first_byte(s[2]) != 'A') {
        return;
    }
    const bool position = read_position(s[3], s[4], s[5], s[6], fix);
    if (s[7].present()) {
        fix.speed = float_of(s[7]) * k_knots_to_kmh;
        fix.flags |= Speed;
    }
    set_float(s[8], fix.course, Course, fix);
    if (position) {
        target_.setLivePosition(fix.longitude, fix.latitude, s[8].present() ? fix.course : 0.0f);
    }
    if (s[10].present()) {
        fix.magneticVariation = float_of(s[10]) * (first_byte(s[11]) == 'E' ? 1.0f : -1.0f);
        fix.flags |= MagneticVariation;
    }
    if (const std::optional<double> time = rmc_time(s[1], s[9])) {
        fix.time = *time;
        fix.flags |= Time;
    }
}

void NmeaParser::on_gga(const Sentence& s, GpsFix& fix) {
    epoch_time(s, 1);
    read_position(s[2], s[3], s[4], s[5], fix);
    if (s[7].present()) {
        // Some receivers count at most 12 here; the GSA lists of every
        // system then tell more.
        fix.satellitesUsed = std::max(int_of(s[7]), allNow_ ? usedCount_ : 0);
        fix.flags |= SatellitesUsed;
    }
    set_float(s[8], fix.hdop, Hdop, fix);
    if (s[6].present()) {
        set_fix_type(fix_type_of_quality(first_byte(s[6])), fix);
    }
    if (s[9].present()) {
        fix.altitude = metres_from(s[9], s[10]);
        fix.flags |= Altitude;
    }
    if (s[11].present()) {
        fix.geoidHeight = metres_from(s[11], s[12]);
        fix.flags |= GeoidHeight;
    }
    set_float(s[13], fix.dgpsAge, DgpsAge, fix);
    if (s[14].present()) {
        fix.dgpsStation = static_cast<std::uint16_t>(int_of(s[14]));
        fix.flags |= DgpsStation;
    }
}

void NmeaParser::on_gll(const Sentence& s, GpsFix& fix) {
    epoch_time(s, 5);
    if (first_byte(s[6]) == 'A') {
        read_position(s[1], s[2], s[3], s[4], fix);
    }
}

void NmeaParser::on_ignored(const Sentence&, GpsFix&) {}

void NmeaParser::on_pgrmz(const Sentence& s, GpsFix& fix) {
    if (s[1].present()) {
        fix.altitude = float_of(s[1]) * (first_byte(s[2]) == 'f' ? k_feet_to_metres_single : 1.0f);
        fix.flags |= Altitude;
    }
}

void NmeaParser::on_pgrme(const Sentence& s, GpsFix& fix) {
    const auto error = [](const Field& value, const Field& unit) {
        return float_of(value) * (first_byte(unit) == 'M' ? 1.0f : k_feet_to_metres_single);
    };
    if (s[1].present()) {
        fix.horizontalError = error(s[1], s[2]);
        fix.flags |= HorizontalError;
    }
    if (s[3].present()) {
        fix.verticalError = error(s[3], s[4]);
        fix.flags |= VerticalError;
    }
}

// A multi-system receiver sends one GSA per system in an epoch (NMEA 4.10
// names the system in field 18); the epoch's count of satellites used is the
// union of their lists.
std::int32_t NmeaParser::note_used_satellites(const Sentence& s) {
    const SatelliteSystem named =
        s[18].present() ? system_of_id(int_of(s[18])) : SatelliteSystem::none;
    const SatelliteSystem system = named != SatelliteSystem::none ? named : lineSystem_;
    for (int i = 3; i <= 14; ++i) {
        if (!s[i].present()) {
            continue;
        }
        const std::int32_t number = unique_satellite_number(system, int_of(s[i]));
        if (number > 0 && number < k_satellite_number_limit &&
            !usedInEpoch_.test(static_cast<std::size_t>(number))) {
            usedInEpoch_.set(static_cast<std::size_t>(number));
            ++usedCount_;
        }
    }
    return usedCount_;
}

void NmeaParser::on_gsa(const Sentence& s, GpsFix& fix) {
    if (allNow_) {
        const std::int32_t used = note_used_satellites(s);
        if (used > 0 && (!fix.has(SatellitesUsed) || fix.satellitesUsed < used)) {
            fix.satellitesUsed = used;
            fix.flags |= SatellitesUsed;
        }
    }
    set_float(s[16], fix.hdop, Hdop, fix);
    set_float(s[17], fix.vdop, Vdop, fix);
    if (s[2].present()) {
        switch (first_byte(s[2])) {
            case '1':
                set_fix_type(fix_invalid, fix);
                break;
            case '2':
                set_fix_type(fix_2d, fix);
                break;
            case '3':
                set_fix_type(fix_3d, fix);
                break;
            default:
                set_fix_type(fix_unknown, fix);
                break;
        }
    }
}

// Every system's GSV groups (and each signal's, where the receiver names the
// signal after the last satellite) into one sky.
void NmeaParser::on_gsv_of_all(const Sentence& s) {
    const bool signal_named = s.count >= 4 && (s.count - 3) % 4 == 1;
    const std::uint32_t signal = signal_named ? readHex(s[s.count].begin, s[s.count].end).value : 0;
    const int group = MergedSky::group_of(lineSystem_, signal);
    const std::uint32_t tick = now();
    if (int_of(s[2]) == 1) {
        sky_.begin_group(group, tick);
    }
    for (int base = 4; base <= 16; base += 4) {
        if (signal_named && base >= s.count) {
            break;  // the signal id, not a satellite
        }
        if (s[base].present()) {
            sky_.add(group,
                     {unique_satellite_number(lineSystem_, int_of(s[base])), int_of(s[base + 1]),
                      int_of(s[base + 2]), int_of(s[base + 3])},
                     tick);
        }
    }
}

void NmeaParser::on_gsv(const Sentence& s, GpsFix&) {
    if (allNow_) {
        on_gsv_of_all(s);
        return;
    }
    const std::int32_t messages = int_of(s[1]);
    const std::int32_t message = int_of(s[2]);
    if (message == 1) {
        target_.beginSatellites(int_of(s[3]));
    }
    for (int group = 0; group < 4; ++group) {
        const int base = 4 + 4 * group;
        if (s[base].present()) {
            target_.addSatellite(
                {int_of(s[base]), int_of(s[base + 1]), int_of(s[base + 2]), int_of(s[base + 3])});
        }
    }
    if (message == messages) {
        target_.endSatellites();
    }
}

void NmeaParser::on_hdg(const Sentence& s, GpsFix& fix) {
    set_float(s[1], fix.course, Course, fix);
}

void NmeaParser::on_dpt(const Sentence& s, GpsFix& fix) {
    set_float(s[1], fix.depth, Depth, fix);
}

void NmeaParser::on_dbt(const Sentence& s, GpsFix& fix) {
    if (first_byte(s[4]) == 'M') {
        set_float(s[3], fix.depth, Depth, fix);
    }
}

void NmeaParser::on_mtw(const Sentence& s, GpsFix& fix) {
    if (first_byte(s[2]) == 'C') {
        set_float(s[1], fix.waterTemperature, WaterTemperature, fix);
    }
}

}  // namespace tarvo::gps
