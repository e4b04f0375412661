// The version of the system the program runs on.
#pragma once

#include <optional>

namespace platform {

// The system version as major/minor/maintenance hex digits, where the system has one.
// Linux has no such number.
std::optional<int> systemVersion();

} // namespace platform
