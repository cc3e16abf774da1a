/*
 * Both forms go through util::append_iso_utc, which appends, so the string is cleared before each
 * date.
 */
#include "common/iso_time.h"

#include "util/iso_time.h"

namespace tarvo::tools {

std::string iso_utc(double ole_date) {
    std::string out;
    iso_utc(ole_date, out);
    return out;
}

void iso_utc(double ole_date, std::string& out) {
    out.clear();
    util::append_iso_utc(out, ole_date, util::Milliseconds::always);
}

}  // namespace tarvo::tools
