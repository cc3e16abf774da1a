#include <array>

#include "gauges/gauge.h"
#include "platform/resources/strings.h"
#include "platform/user_messages.h"

namespace tarvo::gauges {

namespace {

// The question before every gauge forgets what it gathered.
constexpr std::uint32_t k_text_reset_all_question = 2112;

struct GroupRow {
    std::u16string_view key;
    std::uint32_t name_text_id;
};

// The groups in the order the selection dialog and the report list them.
constexpr std::array<GroupRow, 5> k_group_rows = {{
    {u"gpsdata", 2224},
    {u"altitude", 2225},
    {u"precision", 2226},
    {u"dgps", 2230},
    {u"system", 2229},
}};

// The registry of gauges: the five group records and the head of
// the list of all types. Written at start-up and shutdown only.
struct Registry {
    std::array<GaugeGroup, k_group_rows.size()> groups;
    std::array<GaugeGroup*, k_group_rows.size()> group_pointers{};
    GaugeType* first_type = nullptr;

    Registry() {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // The keys hold from the start, so gauge_group finds a group whose
            // types register before register_gauge_groups has run.
            groups[i].key = k_group_rows[i].key;
            group_pointers[i] = &groups[i];
        }
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

template <typename Operation>
void for_each_gauge(Operation operation) {
    for (GaugeType* type = registry().first_type; type != nullptr; type = type->next) {
        if (type->gauge) {
            operation(*type->gauge);
        }
    }
}

}  // namespace

void register_gauge_group(GaugeGroup& group, std::u16string_view key, std::uint32_t name_text_id) {
    group.kind = k_kind_group;
    group.key = key;
    group.name = platform::load_string(name_text_id);
}

void register_gauge_type(GaugeType& type, std::unique_ptr<Gauge> gauge, GaugeGroup& group,
                         std::u16string_view key, std::uint32_t name_text_id,
                         std::uint32_t description_text_id, bool resettable) {
    type.kind = k_kind_type;
    type.gauge = std::move(gauge);
    type.group = &group;
    type.key = key;
    type.name = platform::load_string(name_text_id);
    type.description = platform::load_string(description_text_id);
    type.resettable = resettable;

    Registry& reg = registry();
    type.next = reg.first_type;
    reg.first_type = &type;
    type.next_in_group = group.first_type;
    group.first_type = &type;

    if (type.gauge) {
        type.gauge->on_registered();
    }
}

std::span<GaugeGroup* const> gauge_groups() {
    return registry().group_pointers;
}

GaugeGroup& gauge_group(std::u16string_view key) {
    Registry& reg = registry();
    for (std::size_t i = 0; i < k_group_rows.size(); ++i) {
        if (k_group_rows[i].key == key) {
            return reg.groups[i];
        }
    }
    // Callers name one of the five fixed keys; anything else is a slip in
    // the catalogue, which then lands in the last group rather than nowhere.
    return reg.groups.back();
}

void register_gauge_groups() {
    Registry& reg = registry();
    for (std::size_t i = 0; i < k_group_rows.size(); ++i) {
        register_gauge_group(reg.groups[i], k_group_rows[i].key, k_group_rows[i].name_text_id);
    }
}

GaugeType* find_gauge_type(std::u16string_view key) {
    if (key.empty()) {
        return nullptr;
    }
    for (GaugeType* type = registry().first_type; type != nullptr; type = type->next) {
        if (type->key == key) {
            return type;
        }
    }
    return nullptr;
}

GaugeType* first_gauge_type() {
    return registry().first_type;
}

void gauges_on_fix(const gps::GpsFix& snapshot) {
    for_each_gauge([&snapshot](Gauge& gauge) { gauge.on_fix(snapshot); });
}

void gauges_on_position_lost() {
    for_each_gauge([](Gauge& gauge) { gauge.on_position_lost(); });
}

void gauges_on_target_changed() {
    for_each_gauge([](Gauge& gauge) { gauge.on_target_changed(); });
}

bool reset_all_gauges() {
    const std::u16string question = platform::load_string(k_text_reset_all_question);
    if (!platform::show_message(platform::MessageKind::question, question)) {
        return false;
    }
    for_each_gauge([](Gauge& gauge) { gauge.reset(); });
    return true;
}

void unregister_gauge_types() {
    Registry& reg = registry();
    GaugeType* type = reg.first_type;
    reg.first_type = nullptr;
    while (type != nullptr) {
        GaugeType* const next = type->next;
        if (type->group != nullptr) {
            type->group->first_type = nullptr;
        }
        type->gauge.reset();
        type->name.clear();
        type->description.clear();
        type->group = nullptr;
        type->next = nullptr;
        type->next_in_group = nullptr;
        type = next;
    }
    for (GaugeGroup& group : reg.groups) {
        group.first_type = nullptr;
    }
}

}  // namespace tarvo::gauges
