#include "platform/system/systemversion.h"

namespace platform {

std::optional<int> systemVersion() { return std::nullopt; }

} // namespace platform
