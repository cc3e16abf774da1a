#pragma once

// The catalogue as the program has it: settings in a temporary device root,
// the built-in Russian texts, the default units, every type registered, and
// the shared drawing objects at the 96-dpi scale.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gauges/catalogue/gauge_catalogue.h"
#include "gauges/gauge.h"
#include "gauges/gauge_drawing.h"
#include "nav/units.h"
#include "platform/resources/language.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "support/temp_folder.h"
#include "ui/drawing/drawing_objects.h"
#include "ui/drawing/screen_metrics.h"

namespace tarvo::gauges::test {

class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings::open_settings();
        platform::use_language_modules(platform::LanguageModules::builtin());
        nav::load_units();
        register_gauge_types();
        ui::create_drawing_objects();
        create_gauge_drawing_objects();
    }
    void TearDown() override {
        delete_gauge_drawing_objects();
        ui::release_drawing_objects();
    }

    static Gauge& gauge(std::u16string_view key) {
        GaugeType* type = find_gauge_type(key);
        EXPECT_NE(type, nullptr) << std::string(key.begin(), key.end());
        return *type->gauge;
    }

    // The value and unit texts as a cell asks for them.
    static std::pair<std::u16string, std::u16string> text_of(std::u16string_view key,
                                                             std::size_t capacity = 32) {
        std::u16string value;
        std::u16string unit;
        gauge(key).get_text(value, unit, capacity);
        return {value, unit};
    }

    tarvo::test::TempHome home_;
};

inline std::string utf8(std::u16string_view text) {
    return platform::to_utf8(text);
}

}  // namespace tarvo::gauges::test
