#pragma once

// A map whose road network is a bend: every route from A to B goes through a
// point halfway across and a little north, so tests see which points came
// from the map. It can also be told to find no route at all.

#include <vector>

#include "map/map_file.h"

namespace tarvo::nav::test {

class BendMap final : public map::MapFile {
  public:
    BendMap() : MapFile(u"bend.trv", map::MapStorage()) {}

    bool open() override { return true; }

    bool find_route(map::MapPoint from, map::MapPoint to,
                    std::vector<map::MapPoint>& route) override {
        asked.push_back({from, to});
        if (!roads) {
            return false;
        }
        route.push_back(from);
        route.push_back(bend(from, to));
        route.push_back(to);
        return true;
    }

    static map::MapPoint bend(map::MapPoint from, map::MapPoint to) {
        return {from.x / 2 + to.x / 2, from.y / 2 + to.y / 2 + 1000};
    }

    struct Request {
        map::MapPoint from, to;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> asked;
    bool roads = true;
};

}  // namespace tarvo::nav::test
