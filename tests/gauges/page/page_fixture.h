#pragma once

// What the gauges page tests share: a temporary home with its settings, the
// drawing objects, and a handful of gauge types under the keys of the
// default sets whose gauges count their resets.

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "gauges/gauge.h"
#include "gauges/gauge_drawing.h"
#include "platform/resources/language.h"
#include "platform/user_messages.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::gauges::test {

class CountingGauge final : public Gauge {
  public:
    explicit CountingGauge(int& resets) : resets_(resets) {}
    void reset() override { ++resets_; }
    void get_text(std::u16string& value, std::u16string& unit, std::size_t) const override {
        value = u"7";
        unit = u"u";
    }

  private:
    int& resets_;
};

class GaugePageFixture : public ::testing::Test {
  protected:
    // The keys the tests register; "hdop" and "speed" can be reset alone.
    static constexpr std::array<std::u16string_view, 8> k_keys = {
        u"speed", u"hdop", u"elev", u"time", u"azimuth", u"satellites", u"vspeed", u"odometer"};

    GaugePageFixture() {
        platform::use_language_modules(platform::LanguageModules::builtin());
        settings::open_settings();
        ui::screen_metrics() = ui::ScreenMetrics{};
        ui::create_drawing_objects(ui::screen_metrics());
        create_gauge_drawing_objects(ui::screen_metrics());
        register_gauge_groups();
        for (std::u16string_view key : k_keys) {
            GaugeType& type = types_.emplace_back();
            int& resets = resets_.emplace_back(0);
            const bool resettable = key == u"speed" || key == u"hdop";
            register_gauge_type(type, std::make_unique<CountingGauge>(resets),
                                gauge_group(u"gpsdata"), key, 1, 1, resettable);
            // The caption names the type, so drawings can be told apart.
            type.name = std::u16string(key);
        }
        previous_handler_ = platform::set_message_handler(
            [this](platform::MessageKind kind, std::u16string_view text) {
                questions.emplace_back(text);
                return kind == platform::MessageKind::question && answer_yes;
            });
    }
    ~GaugePageFixture() override {
        platform::set_message_handler(previous_handler_);
        unregister_gauge_types();
        delete_gauge_drawing_objects();
        ui::release_drawing_objects();
        settings::close_settings();
    }

    int resets(std::u16string_view key) const {
        for (std::size_t i = 0; i < k_keys.size(); ++i) {
            if (k_keys[i] == key) {
                return resets_[i];
            }
        }
        return -1;
    }
    int total_resets() const {
        int total = 0;
        for (int n : resets_) {
            total += n;
        }
        return total;
    }

    tarvo::test::TempHome home;
    bool answer_yes = false;
    std::vector<std::u16string> questions;

  private:
    // Registered types must not move: deques keep their elements in place.
    std::deque<GaugeType> types_;
    std::deque<int> resets_;
    platform::MessageHandler previous_handler_;
};

}  // namespace tarvo::gauges::test
