#include "gauges/gauge.h"
