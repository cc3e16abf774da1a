/*
 * Holds the tables of import and export formats and picks an importer by trying each detector in
 * table order.
 */
#include "exchange/waypoint_exchange.h"

#include "exchange/gdb_format.h"
#include "exchange/gpx_format.h"
#include "exchange/mps_format.h"

namespace tarvo::exchange {

const std::vector<ExchangeFormat>& importers() {
    // The table is built on the first call and kept until the program ends, so the pointer that
    // detect_format returns into it stays valid. The order matters, since the first detector to
    // accept the bytes wins.
    static const std::vector<ExchangeFormat> formats = {
        {k_text_mps_name, u"*.mps", u"mps", &detect_mps, &make_mps_reader, nullptr},
        {k_text_gdb_name, u"*.gdb", u"gdb", &detect_gdb, &make_gdb_reader, nullptr},
        {k_text_gpx_name, u"*.gpx", u"gpx", &detect_gpx, &make_gpx_reader, nullptr},
    };
    return formats;
}

const std::vector<ExchangeFormat>& exporters() {
    static const std::vector<ExchangeFormat> formats = {
        {k_text_mps_name, u"*.mps", u"mps", nullptr, nullptr, &make_mps_writer},
        {k_text_gdb_name, u"*.gdb", u"gdb", nullptr, nullptr, &make_gdb_writer},
        {k_text_gpx_name, u"*.gpx", u"gpx", nullptr, nullptr, &make_gpx_writer},
    };
    return formats;
}

const ExchangeFormat* detect_format(platform::ByteView bytes) {
    for (const ExchangeFormat& format : importers()) {
        if (format.detect(bytes)) {
            return &format;
        }
    }
    return nullptr;
}

}  // namespace tarvo::exchange
