#pragma once

// A few gauge types of the real groups whose gauges show fixed texts, and
// the test environment they need: a fresh settings store, the built-in
// texts and the five groups. The types leave the lists when the test ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gauges/gauge.h"
#include "platform/resources/language.h"
#include "settings/settings.h"
#include "support/temp_folder.h"

namespace tarvo::gauges::test {

class FixedGauge final : public Gauge {
  public:
    FixedGauge(std::u16string value, std::u16string unit)
        : value_(std::move(value)), unit_(std::move(unit)) {}

    void draw(platform::DrawContext&, bool, int, int) const override {}
    void get_text(std::u16string& value, std::u16string& unit,
                  std::size_t capacity) const override {
        value = value_.substr(0, capacity);
        unit = unit_.substr(0, capacity);
    }

  private:
    std::u16string value_;
    std::u16string unit_;
};

class FakeGauges : public ::testing::Test {
  protected:
    FakeGauges() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        register_gauge_groups();
        // In each group the last registered comes first.
        add(course, u"course", u"gpsdata", 3181, 3180, u"", u"");
        add(speed, u"speed", u"gpsdata", 3187, 3186, u"12.3", u"км/ч");
        add(hdop, u"hdop", u"precision", 3231, 3230, u"1.2", u"");
        add(memory, u"freememory", u"system", 3261, 3260, u"12 345", u"КБ");
        // A type whose gauge is missing is left out of the report.
        register_gauge_type(battery, nullptr, gauge_group(u"system"), u"battery", 3263, 3262,
                            false);
    }
    ~FakeGauges() override {
        unregister_gauge_types();
        settings::close_settings();
    }

    static void add(GaugeType& type, std::u16string_view key, std::u16string_view group,
                    std::uint32_t name, std::uint32_t description, std::u16string value,
                    std::u16string unit) {
        register_gauge_type(type, std::make_unique<FixedGauge>(std::move(value), std::move(unit)),
                            gauge_group(group), key, name, description, false);
    }

    tarvo::test::TempHome home;
    GaugeType course;
    GaugeType speed;
    GaugeType hdop;
    GaugeType memory;
    GaugeType battery;
};

}  // namespace tarvo::gauges::test
