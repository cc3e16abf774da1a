#pragma once

// The receiver status icon in the shell's tray, as the GPS threads drive it:
// no connection, or connected with some satellites used. The application
// installs the real icon; tests install an observer.

namespace tarvo::gps {

class ReceiverStatusIcon {
  public:
    virtual ~ReceiverStatusIcon() = default;
    virtual void showNoConnection() = 0;
    virtual void showSatellitesUsed(int count) = 0;
};

}  // namespace tarvo::gps
