/*
 * Supplies the parts of a click event for the manager's telemetry: the endpoint built into the
 * program, the opt-out switch read from the environment, a UTC timestamp, and the JSON document
 * that carries them. The build must define both telemetry macros or compilation stops, though
 * either macro may be empty.
 */
#include "telemetry/click_event.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>

#include "app/timestamp.hpp"
#include "app/utf8.hpp"
#include "platform/platform.hpp"
#include "selfupdate/self_update_state.hpp"

#ifndef KAVRO_TELEMETRY_HOST
#error "KAVRO_TELEMETRY_HOST must be set by the build"
#endif
#ifndef KAVRO_TELEMETRY_API_KEY
#error "KAVRO_TELEMETRY_API_KEY must be set by the build"
#endif

namespace kavro {

std::optional<EventEndpoint> builtin_event_endpoint() {
  std::string host = KAVRO_TELEMETRY_HOST;
  std::string key = KAVRO_TELEMETRY_API_KEY;
  // Host and key must both be non-empty; if either is empty, the endpoint is absent.
  if (host.empty() || key.empty()) return std::nullopt;
  return EventEndpoint{"https://" + host + "/i/v0/e/", key};
}

bool telemetry_disabled() {
  std::optional<std::string> value = platform::environment_variable("ORVANE_AI_STUDIO_TELEMETRY");
  if (!value) return false;
  // An unset variable leaves telemetry enabled, and so does any value outside the list: "  OFF "
  // disables it, while "1" does not.
  std::string setting = ascii_lower(trim_whitespace(*value));
  constexpr std::array<std::string_view, 5> kOff = {"0", "no", "off", "false", "disabled"};
  return std::find(kOff.begin(), kOff.end(), setting) != kOff.end();
}

std::string event_timestamp() { return format_utc_timestamp(std::chrono::system_clock::now()); }

std::string event_document(const ClickEvent& event, const std::string& distinct_id,
                           const std::string& timestamp, const std::string& api_key) {
  // nlohmann's default object keeps its members sorted by name, which is the order the wire format wants.
  nlohmann::json properties = {
      {"$process_person_profile", false},
      {"app_version", MANAGER_VERSION},
      {"button", event.button},
      {"source", "kavro_manager"},
  };
  // product is added only when the event has one, so a button outside a product card sends no
  // product member.
  if (event.product) properties["product"] = *event.product;
  nlohmann::json document = {
      {"api_key", api_key},       {"distinct_id", distinct_id}, {"event", "kavro_manager_button_clicked"},
      {"properties", properties}, {"timestamp", timestamp},
  };
  // Indent -1 gives compact output, ensure_ascii false keeps non-ASCII text as UTF-8, and replace
  // turns invalid UTF-8 into U+FFFD instead of throwing.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kavro
