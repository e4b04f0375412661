// The design's fonts on this system.
#pragma once

namespace platform {

// Maps the design fonts onto fonts the system has ("Geneva" onto DejaVu Sans).
void installFontSubstitutions();

} // namespace platform
