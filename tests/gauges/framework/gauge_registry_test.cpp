/*
 * Checks the gauge registry through its free functions: groups are registered first, types are
 * then added to a group, and events fan out from the list head to the fake gauges. The registry
 * keeps its state between calls and links to GaugeType objects that the fixture owns, so each test
 * starts with the groups registered and ends with the types unregistered. The fake gauges write
 * into one shared log, whose order proves the order of the visits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_gauge.h"
#include "gauges/gauge.h"
#include "platform/resources/language.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"

namespace tarvo::gauges {
namespace {

using test::EventLog;
using test::FakeGauge;

class GaugeRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The language modules come first because registering the groups loads their names; the
        // groups in turn must exist before a type can join one through gauge_group().
        platform::use_language_modules(platform::LanguageModules::builtin());
        register_gauge_groups();
    }
    void TearDown() override {
        // Runs while log_ and the GaugeType members still exist: the registry's lists point at
        // those members, and deleting the fake gauges counts up log_.deleted.
        unregister_gauge_types();
        platform::set_message_handler(previous_handler_);
    }

    // Registers a, b, c in that order: a and c under "gpsdata", b under
    // "system"; only b can be reset on its own. The texts are those of the
    // program (2224 ... ) or an id without text (1).
    void register_three() {
        // The two numbers are the text ids of the name and the description, and the last flag is
        // resettable.
        register_gauge_type(a_, std::make_unique<FakeGauge>(log_, "a"), gauge_group(u"gpsdata"),
                            u"speed", 2224, 2225, false);
        register_gauge_type(b_, std::make_unique<FakeGauge>(log_, "b"), gauge_group(u"system"),
                            u"memory", 2229, 1, true);
        register_gauge_type(c_, std::make_unique<FakeGauge>(log_, "c"), gauge_group(u"gpsdata"),
                            u"speedmax", 2226, 2230, false);
    }

    void answer(bool yes) {
        // The lambda captures this, so the handler must not outlive the fixture; the one it
        // replaces is kept for TearDown.
        previous_handler_ = platform::set_message_handler(
            [this, yes](platform::MessageKind kind, std::u16string_view text) {
                questions_.push_back(std::u16string(text));
                kinds_.push_back(kind);
                return yes;
            });
    }

    EventLog log_;
    GaugeType a_;
    GaugeType b_;
    GaugeType c_;
    GaugeType without_gauge_;
    std::vector<std::u16string> questions_;
    std::vector<platform::MessageKind> kinds_;
    platform::MessageHandler previous_handler_;
};

// Walks one of the two chains a type is on, the global one by next or that of its group by
// next_in_group; a null head gives an empty vector.
std::vector<std::u16string> keys_from(const GaugeType* type, bool in_group) {
    std::vector<std::u16string> keys;
    for (; type != nullptr; type = in_group ? type->next_in_group : type->next) {
        keys.emplace_back(type->key);
    }
    return keys;
}

TEST_F(GaugeRegistryTest, FiveGroupsInDisplayOrderWithTheirTexts) {
    const std::vector<std::pair<std::u16string, std::uint32_t>> expected = {
        {u"gpsdata", 2224}, {u"altitude", 2225}, {u"precision", 2226},
        {u"dgps", 2230},    {u"system", 2229},
    };
    const auto groups = gauge_groups();
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const GaugeGroup& group = *groups[i];
        EXPECT_EQ(group.kind, k_kind_group);
        EXPECT_EQ(group.key, expected[i].first);
        EXPECT_EQ(group.name, platform::load_string(expected[i].second));
        EXPECT_FALSE(group.name.empty());
        // Compares addresses, not contents: lookup by key must give the very object that the
        // display list points at.
        EXPECT_EQ(&gauge_group(expected[i].first), groups[i]);
    }
    EXPECT_EQ(groups[0]->name, u"Данные GPS");
}

TEST_F(GaugeRegistryTest, ListsRunInReverseRegistrationOrder) {
    register_three();

    // Each new type goes in at the head, so the global list grows from speed to memory, speed and
    // then to speedmax, memory, speed. The gpsdata list lacks memory because b_ is in another
    // group.
    EXPECT_EQ(keys_from(first_gauge_type(), false),
              (std::vector<std::u16string>{u"speedmax", u"memory", u"speed"}));
    EXPECT_EQ(keys_from(gauge_group(u"gpsdata").first_type, true),
              (std::vector<std::u16string>{u"speedmax", u"speed"}));
    EXPECT_EQ(keys_from(gauge_group(u"system").first_type, true),
              (std::vector<std::u16string>{u"memory"}));
    EXPECT_EQ(gauge_group(u"dgps").first_type, nullptr);

    EXPECT_EQ(b_.kind, k_kind_type);
    EXPECT_EQ(b_.group, &gauge_group(u"system"));
    EXPECT_EQ(b_.name, u"Система");
    EXPECT_EQ(b_.description, u"<??1>");  // an id without a text
    EXPECT_TRUE(b_.resettable);
    EXPECT_FALSE(a_.resettable);
    EXPECT_EQ(log_.events,
              (std::vector<std::string>{"a:registered", "b:registered", "c:registered"}));
}

TEST_F(GaugeRegistryTest, GroupRegistrationKeepsTypesAlreadyListed) {
    register_three();
    // Registering the group again (its texts reloaded) leaves its list alone.
    register_gauge_groups();
    EXPECT_EQ(keys_from(gauge_group(u"gpsdata").first_type, true),
              (std::vector<std::u16string>{u"speedmax", u"speed"}));
}

TEST_F(GaugeRegistryTest, LookupIsExactAndCaseSensitive) {
    register_three();
    const std::vector<std::pair<std::u16string, const GaugeType*>> cases = {
        {u"speed", &a_},     {u"memory", &b_},   {u"speedmax", &c_},   {u"", nullptr},
        {u"Speed", nullptr}, {u"spee", nullptr}, {u"speed ", nullptr}, {u"unknown", nullptr},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(std::string(key.begin(), key.end()));
        EXPECT_EQ(find_gauge_type(key), expected);
    }
}

TEST_F(GaugeRegistryTest, EventsReachEveryGaugeInListOrderSkippingTypesWithoutOne) {
    register_three();
    // Registered last, this type stands at the head of the list, so a fan-out that failed to skip
    // its null gauge would meet it first.
    register_gauge_type(without_gauge_, nullptr, gauge_group(u"dgps"), u"empty", 2230, 2230, false);
    log_.events.clear();

    gauges_on_fix(gps::GpsFix{});
    gauges_on_position_lost();
    gauges_on_target_changed();

    EXPECT_EQ(log_.events, (std::vector<std::string>{
                               "c:fix", "b:fix", "a:fix",           //
                               "c:lost", "b:lost", "a:lost",        //
                               "c:target", "b:target", "a:target",  //
                           }));
}

TEST_F(GaugeRegistryTest, ResetAllAsksFirstAndChangesNothingOnNo) {
    register_three();
    log_.events.clear();
    answer(false);

    EXPECT_FALSE(reset_all_gauges());
    EXPECT_TRUE(log_.events.empty());
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(kinds_[0], platform::MessageKind::question);
    EXPECT_EQ(questions_[0], u"Вы действительно хотите сбросить все датчики?");
}

TEST_F(GaugeRegistryTest, ResetAllOnYesResetsEveryGauge) {
    register_three();
    log_.events.clear();
    answer(true);

    EXPECT_TRUE(reset_all_gauges());
    // The types a_ and c_ are not resettable on their own, yet they are reset here: that flag does
    // not limit the common reset.
    EXPECT_EQ(log_.events, (std::vector<std::string>{"c:reset", "b:reset", "a:reset"}));
}

TEST_F(GaugeRegistryTest, UnregisterDeletesEveryGaugeAndEmptiesTheLists) {
    register_three();
    unregister_gauge_types();

    EXPECT_EQ(log_.deleted, 3);
    EXPECT_EQ(first_gauge_type(), nullptr);
    EXPECT_EQ(find_gauge_type(u"speed"), nullptr);
    for (const GaugeGroup* group : gauge_groups()) {
        EXPECT_EQ(group->first_type, nullptr);
    }
    // The GaugeType objects belong to the fixture and survive; the gauge is gone, and
    // register_three() can use them again below.
    EXPECT_EQ(a_.gauge, nullptr);

    // Fan-out over the empty registry is harmless, and registering anew works.
    gauges_on_fix(gps::GpsFix{});
    register_three();
    EXPECT_EQ(keys_from(first_gauge_type(), false),
              (std::vector<std::u16string>{u"speedmax", u"memory", u"speed"}));
}

}  // namespace
}  // namespace tarvo::gauges
