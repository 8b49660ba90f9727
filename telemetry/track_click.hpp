#pragma once

#include <optional>
#include <string>

namespace kavro {

// Reports a click on a tracked button as an anonymous usage event, unless reporting is switched off.
// Returns at once; the event is sent on a thread of its own and its failures are never seen.
void track_click(std::string button, std::optional<std::string> product = std::nullopt);

}  // namespace kavro
