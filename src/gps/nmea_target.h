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
    // A whole list at once, as begin, each satellite and end.
    virtual void set_satellites(const SatelliteInfo* satellites, int count) {
        beginSatellites(count);
        for (int i = 0; i < count; ++i) {
            addSatellite(satellites[i]);
        }
        endSatellites();
    }
    // A sentence was dropped for its checksum. Whoever wants the count keeps
    // it: the GPS state for the gauge, the NMEA tool for its summary.
    virtual void checksum_failed() {}
    // GP-talker sentences alone are read, and the receiver has given valid
    // positions only through the talkers of other satellite systems.
    virtual void other_talkers_only() {}
};

}  // namespace tarvo::gps
