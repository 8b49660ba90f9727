#pragma once

#include <optional>
#include <string>

namespace kavro {

// One click on a tracked button: the button's identifier and, for a product card's buttons, the product.
struct ClickEvent {
  std::string button;
  std::optional<std::string> product;
};

// Where events go: the capture URL and the project key, both fixed when the manager is built.
struct EventEndpoint {
  std::string url;
  std::string api_key;
};

// The built-in endpoint: "https://{host}/i/v0/e/". Nothing when no key or host was configured, in which
// case no event is ever sent.
std::optional<EventEndpoint> builtin_event_endpoint();

// True when ORVANE_AI_STUDIO_TELEMETRY says "0", "no", "off", "false" or "disabled" (trimmed, any case).
bool telemetry_disabled();

// The current time as "2026-03-05T07:08:09.123Z".
std::string event_timestamp();

// The event document as compact JSON, members in ascending byte order at every level.
std::string event_document(const ClickEvent& event, const std::string& distinct_id,
                           const std::string& timestamp, const std::string& api_key);

}  // namespace kavro
