#pragma once

// The analytics hook and its two implementations, for code that wires one up.
#include "platform/services/analytics_service.hpp"
#include "platform/services/local_analytics.hpp"
#include "platform/services/null_analytics.hpp"
