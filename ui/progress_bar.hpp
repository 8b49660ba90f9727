#pragma once

namespace kavro {

enum class Percentage { Shown, Hidden };

// A green bar across the available width at `fraction` (0 to 1).
void progress_bar(float fraction, Percentage percentage);

}  // namespace kavro
