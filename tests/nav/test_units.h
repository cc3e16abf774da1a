#pragma once

// Units for formatter tests: the settings under test and the Russian unit
// names of the program's own string table, independent of the language the
// test machine would pick.

#include "nav/units.h"

namespace tarvo::nav::test {

inline UnitNames russian_unit_names() {
    UnitNames n;
    n.metres = u"м";
    n.feet = u"фт";
    n.kilometres = u"км";
    n.nautical_miles = u"м.м";
    n.statute_miles = u"ми";
    n.kmh = u"км/ч";
    n.mph = u"миль/ч";
    n.knots = u"узл";
    n.metres_per_second = u"м/с";
    n.feet_per_second = u"фт/с";
    n.square_metres = u"кв.м";
    n.square_kilometres = u"кв.км";
    n.square_feet = u"кв.фт";
    n.square_miles = u"кв.ми";
    n.acres = u"акр";
    n.hectares = u"га";
    n.compass_points = {u"С", u"СВ", u"В", u"ЮВ", u"Ю", u"ЮЗ", u"З", u"СЗ"};
    return n;
}

inline Units units_with(UnitSettings settings) {
    return Units{settings, russian_unit_names()};
}

inline Units units_with(DistanceUnit distance) {
    UnitSettings s;
    s.distance = distance;
    return units_with(s);
}

inline Units units_with(ElevationUnit elevation) {
    UnitSettings s;
    s.elevation = elevation;
    return units_with(s);
}

inline Units units_with(AzimuthFormat azimuth) {
    UnitSettings s;
    s.azimuth = azimuth;
    return units_with(s);
}

inline Units units_with(PositionFormat position) {
    UnitSettings s;
    s.position = position;
    return units_with(s);
}

}  // namespace tarvo::nav::test
