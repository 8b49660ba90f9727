#pragma once

namespace kavro {

// A green bar across the available width at `fraction` (0 to 1), with its percentage.
void progress_bar(float fraction);

}  // namespace kavro
