# Road routing is compiled into the map reader, whose TrvMap::find_route calls
# it; the routing code in turn walks the map's objects.
target_sources(tarvo_map PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/find_route.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nearest_road.cpp
    ${CMAKE_CURRENT_LIST_DIR}/network_search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/out_of_memory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/road_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/road_network.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/route_trace.cpp)
