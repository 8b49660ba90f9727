#include "telemetry/track_click.hpp"

namespace kavro {

// Placeholder until usage events land.
void track_click(std::string button, std::optional<std::string> product) { (void)button, (void)product; }

}  // namespace kavro
