#pragma once

// A gauge for the framework's tests: shows the texts it is given and writes
// down every event it hears, tagged with its own name.

#include <string>
#include <vector>

#include "gauges/gauge.h"

namespace tarvo::gauges::test {

struct EventLog {
    std::vector<std::string> events;
    int deleted = 0;
};

class FakeGauge final : public Gauge {
  public:
    FakeGauge(EventLog& log, std::string name, std::u16string value = {}, std::u16string unit = {})
        : log_(log), name_(std::move(name)), value_(std::move(value)), unit_(std::move(unit)) {}
    ~FakeGauge() override { ++log_.deleted; }

    void on_registered() override { note("registered"); }
    void reset() override { note("reset"); }
    void on_target_changed() override { note("target"); }
    void on_fix(const gps::GpsFix& /*fix*/) override { note("fix"); }
    void on_position_lost() override { note("lost"); }

    void get_text(std::u16string& value, std::u16string& unit,
                  std::size_t /*capacity*/) const override {
        value = value_;
        unit = unit_;
    }

  private:
    void note(const char* event) { log_.events.push_back(name_ + ":" + event); }

    EventLog& log_;
    std::string name_;
    std::u16string value_;
    std::u16string unit_;
};

}  // namespace tarvo::gauges::test
