#include "map/page/map_page.h"

namespace tarvo::map {

MapPane& map_page() {
    // Lives for the whole process, as every page does; its Qt parts are
    // dropped by destroy before the application goes.
    static MapPane page;
    return page;
}

}  // namespace tarvo::map
