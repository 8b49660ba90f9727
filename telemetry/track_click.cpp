#include "telemetry/track_click.hpp"

#include "app/tasks.hpp"
#include "telemetry/machine_identity.hpp"

namespace kavro {

void send_click_event(const ClickEvent& event, HttpClient& client, const EventEndpoint& endpoint) {
  std::string document = event_document(event, machine_id(), event_timestamp(), endpoint.api_key);
  // Fire and forget: whatever the collector answers, or whether it answers at all, changes nothing here.
  (void)client.post_json(endpoint.url, document);
}

bool start_click_event(ClickEvent event, SharedHttpClient client, EventEndpoint endpoint) {
  return try_spawn_task([event = std::move(event), client = std::move(client),
                         endpoint = std::move(endpoint)] { send_click_event(event, *client, endpoint); });
}

void track_click(std::string button, std::optional<std::string> product) {
  ClickEvent event{std::move(button), std::move(product)};
  if (telemetry_disabled()) return;
  std::optional<EventEndpoint> endpoint = builtin_event_endpoint();
  if (!endpoint) return;
  // The event client is built on the sending thread, so that even its first creation never delays a click.
  try_spawn_task([event = std::move(event), endpoint = std::move(*endpoint)] {
    send_click_event(event, *event_client(), endpoint);
  });
}

}  // namespace kavro
