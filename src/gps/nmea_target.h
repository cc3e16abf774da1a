#pragma once

// Where the NMEA parser puts what it reads. In the program this is the GPS
// state; the NMEA tool prints the same calls as JSON, so both see the very
// same parser and epoch rules.

#include "gps/gps_fix.h"

namespace tarvo::gps {

class NmeaTarget {
  public:
    virtual ~NmeaTarget() = default;
    virtual void commitFix(const GpsFix& fix) = 0;
    virtual void setLivePosition(float longitude, float latitude, float course) = 0;
    virtual void beginSatellites(int count) = 0;
    virtual void addSatellite(const SatelliteInfo& satellite) = 0;
    virtual void endSatellites() = 0;
    // A sentence was dropped for its checksum (already counted by the parser).
    virtual void checksumFailed() {}
};

}  // namespace tarvo::gps
