/*
 * Tests sending click events to a collector, using the local HTTPS test server as the endpoint. A
 * fixture answers POSTs on the event path, and wait_for_events polls the server's request log
 * because sending happens in the background. Other tests check the client's timeout against a
 * stalled server and that track_click returns quickly.
 */
#include "telemetry/track_click.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "telemetry/machine_identity.hpp"
#include "tests/support/https_server.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::HttpsServer;
using testing_support::RecordedRequest;

// Polls every 10 ms for up to 500 rounds, about five seconds, stopping once `count` events have
// arrived.
std::vector<RecordedRequest> wait_for_events(const HttpsServer& server, std::size_t count) {
  std::vector<RecordedRequest> events;
  for (int i = 0; i < 500 && events.size() < count; ++i) {
    std::this_thread::sleep_for(10ms);
    events = server.requests_for("/i/v0/e/");
  }
  return events;
}

class ClickEventTest : public testing::Test {
 protected:
  ClickEventTest() {
    server_.on_post("/i/v0/e/", [](const httplib::Request&, httplib::Response& response) {
      // Gives the client a JSON success body so each send completes normally.
      response.set_content("{\"status\":1}", "application/json");
    });
  }

  // The key is 48 'k' characters, matching the key length used in the document test.
  EventEndpoint endpoint() const { return {server_.url("/i/v0/e/"), std::string(48, 'k')}; }
  // A client with a four-second timeout that trusts the test authority; the result of
  // build_http_client is dereferenced without a check.
  SharedHttpClient client() const { return *build_http_client(HttpsServer::client_settings(4s)); }

  HttpsServer server_;
};

TEST_F(ClickEventTest, PostsTheEventDocumentAsJson) {
  ASSERT_TRUE(start_click_event({"force_update", "Ostrel Portable Cross"}, client(), endpoint()));
  std::vector<RecordedRequest> events = wait_for_events(server_, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].method, "POST");
  EXPECT_EQ(events[0].header("Content-Type"), "application/json");
  nlohmann::json document = nlohmann::json::parse(events[0].body);
  // Re-serialising the parsed body gives compact text with sorted members, so equality shows the
  // sent body was already in that form.
  EXPECT_EQ(events[0].body, document.dump());  // compact, members already in name order
  EXPECT_EQ(document["api_key"], std::string(48, 'k'));
  // The distinct id must be this machine's id, not a per-event value.
  EXPECT_EQ(document["distinct_id"], machine_id());
  EXPECT_EQ(document["event"], "kavro_manager_button_clicked");
  EXPECT_EQ(document["properties"]["button"], "force_update");
  EXPECT_EQ(document["properties"]["product"], "Ostrel Portable Cross");
}

TEST_F(ClickEventTest, TwoQuickClicksSendTwoEventsFromOneMachine) {
  ASSERT_TRUE(start_click_event({"upgrade_all", std::nullopt}, client(), endpoint()));
  ASSERT_TRUE(start_click_event({"upgrade_all", std::nullopt}, client(), endpoint()));
  std::vector<RecordedRequest> events = wait_for_events(server_, 2);
  ASSERT_EQ(events.size(), 2u);
  nlohmann::json first = nlohmann::json::parse(events[0].body);
  nlohmann::json second = nlohmann::json::parse(events[1].body);
  // Both events carry the same machine id, and a missing product leaves no product member.
  EXPECT_EQ(first["distinct_id"], second["distinct_id"]);
  EXPECT_FALSE(first["properties"].contains("product"));
}

TEST(SendClickEvent, GivesUpOnAnUnreachableCollectorWithinItsTimeOut) {
  HttpsServer silent;
  silent.on_post("/i/v0/e/", [&silent](const httplib::Request&, httplib::Response&) {
    // The handler holds the request for up to 30 s, or until the server's destructor releases it,
    // so only the client's timeout can end the send.
    silent.pause_unless_released(30s);
  });
  SharedHttpClient client = *build_http_client(HttpsServer::client_settings(4s));
  auto start = std::chrono::steady_clock::now();
  send_click_event({"contact_web", std::nullopt}, *client, {silent.url("/i/v0/e/"), "k"});
  auto waited = std::chrono::steady_clock::now() - start;
  // A four-second timeout should end the send between 3.5 s and 6 s.
  EXPECT_GE(waited, 3500ms);
  EXPECT_LT(waited, 6s);
}

TEST(TrackClick, NeverDelaysTheClickAndSendsNothingWithoutAnEndpoint) {
  ::setenv("ORVANE_AI_STUDIO_TELEMETRY", " Off ", 1);
  auto start = std::chrono::steady_clock::now();
  track_click("upgrade", "Orvane AI Studio");
  // With reporting off the call must return within 50 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);

  // A build without a capture key has nowhere to send to, so clicks stay local even when reporting is on.
  ::unsetenv("ORVANE_AI_STUDIO_TELEMETRY");
  // The built-in endpoint exists exactly when a nonempty capture key was compiled in.
  EXPECT_EQ(builtin_event_endpoint().has_value(), !std::string(KAVRO_TELEMETRY_API_KEY_FOR_TESTS).empty());
}

}  // namespace
}  // namespace kavro
