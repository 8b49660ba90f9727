#pragma once

#include <optional>
#include <string>

#include "pipeline/http_client.hpp"
#include "telemetry/click_event.hpp"

namespace kavro {

// Reports a click on a tracked button as an anonymous usage event, unless reporting is switched off or
// the build has no capture endpoint. Returns at once; the event is sent on a thread of its own, and its
// failures are never seen.
void track_click(std::string button, std::optional<std::string> product = std::nullopt);

// The sending thread's body: posts the event document and discards the answer and any error.
void send_click_event(const ClickEvent& event, HttpClient& client, const EventEndpoint& endpoint);

// What track_click does once it has decided to send: the event goes to `endpoint` through `client` on a
// thread of its own. Returns false when no thread could be started (the event is then dropped).
bool start_click_event(ClickEvent event, SharedHttpClient client, EventEndpoint endpoint);

}  // namespace kavro
