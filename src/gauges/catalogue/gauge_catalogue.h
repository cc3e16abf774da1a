#pragma once

// Every gauge type of the program, registered in the fixed order that gives
// each group its display order (registration inserts at the head).

namespace tarvo::gauges {

// Start-up, before the main window: registers the groups first when nobody
// has yet, then the twenty-five types. A second call changes nothing.
void register_gauge_types();

}  // namespace tarvo::gauges
