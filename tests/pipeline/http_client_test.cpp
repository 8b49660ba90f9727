/*
 * Exercises the HTTPS client against a local test server: client settings, whole and streamed body
 * reads, status errors, redirects, both kinds of time-out, certificate checks, JSON posts and one
 * client shared across threads. Each test starts its own HttpsServer. Its certificate authority is
 * trusted only by clients built from HttpsServer::client_settings or with extra_ca_pem set to
 * HttpsServer::ca_pem. The server records each request with its method, headers, body and remote
 * port, so tests check both what the client returned and what it actually sent.
 */
#include "pipeline/http_client.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/https_server.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::HttpsServer;
using Clock = std::chrono::steady_clock;

// Records a non-fatal failure and returns nullptr when building fails, so callers must check the
// pointer before use.
SharedHttpClient build_or_fail(const HttpClientSettings& settings) {
  Result<SharedHttpClient> client = build_http_client(settings);
  if (!client) ADD_FAILURE() << client.error().text();
  return client ? *client : nullptr;
}

// The default ten seconds is far longer than any healthy local request needs; tests that provoke a
// time-out pass a short one.
SharedHttpClient test_client(std::chrono::milliseconds timeout = 10s) {
  return build_or_fail(HttpsServer::client_settings(timeout));
}

// Moves the response out of the Result. On error it records the failure and returns nullptr,
// leaving the caller to ASSERT on the pointer.
std::unique_ptr<HttpResponse> get_or_fail(HttpClient& client, const std::string& url,
                                          const std::optional<HttpHeader>& header = std::nullopt) {
  Result<std::unique_ptr<HttpResponse>> response = client.get(url, header);
  if (!response) {
    ADD_FAILURE() << response.error().text();
    return nullptr;
  }
  return std::move(response).value();
}

// A Mersenne Twister with the fixed seed 7 makes every run produce the same bytes. Because the
// bytes do not repeat, a shifted, lost or doubled chunk shows up as a mismatch.
std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::mt19937 generator(7);
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// The download client waits up to 600 s, while the event client gives up after 4 s and sends a
// longer version in its user agent.
TEST(HttpClientSettingsTest, TheTwoClientsCarryTheirUserAgentsAndTimeouts) {
  HttpClientSettings download = download_client_settings();
  EXPECT_EQ(download.user_agent, "kavro_manager/0.2");
  EXPECT_EQ(download.timeout, 600s);
  HttpClientSettings event = event_client_settings();
  EXPECT_EQ(event.user_agent, "kavro_manager/0.2.32");
  EXPECT_EQ(event.timeout, 4s);
  EXPECT_TRUE(build_download_client().ok());
}

TEST(HttpClientTest, ReadsAWholeBodyAndSendsAPlainHttp11Request) {
  HttpsServer server;
  server.serve("/manifest.json", R"({"version":"1.2"})");
  HttpClientSettings settings = download_client_settings();
  // The download settings trust only public roots, so the test authority is added for the local
  // server.
  settings.extra_ca_pem = HttpsServer::ca_pem();
  SharedHttpClient client = build_or_fail(settings);

  std::unique_ptr<HttpResponse> response = get_or_fail(*client, server.url("/manifest.json"));
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status(), 200);
  Result<std::string> body = response->read_all();
  ASSERT_TRUE(body.ok()) << body.error().text();
  EXPECT_EQ(*body, R"({"version":"1.2"})");

  std::vector<testing_support::RecordedRequest> seen = server.requests_for("/manifest.json");
  ASSERT_EQ(seen.size(), 1u);
  // The client sends its configured user agent, asks for no compressed encoding and sends no
  // cookies.
  EXPECT_EQ(seen[0].header("User-Agent"), "kavro_manager/0.2");
  EXPECT_FALSE(seen[0].has_header("Accept-Encoding"));
  EXPECT_FALSE(seen[0].has_header("Cookie"));
}

TEST(HttpClientTest, ADefaultClientSendsNoUserAgent) {
  HttpsServer server;
  server.serve("/a", "x");
  std::unique_ptr<HttpResponse> response = get_or_fail(*test_client(), server.url("/a"));
  ASSERT_TRUE(response);
  // With no user agent in the settings the header is left out entirely.
  EXPECT_FALSE(server.requests_for("/a").at(0).has_header("User-Agent"));
}

TEST(HttpClientTest, ErrorForStatusFailsOnlyFor400To599) {
  HttpsServer server;
  server.serve("/missing", "no such file", 404);
  server.serve("/broken", "oops", 500);
  server.serve("/teapot", "", 599);
  server.serve("/unchanged", "", 304);
  server.serve("/part", "0123456789");
  SharedHttpClient client = test_client();

  struct Case {
    std::string path;
    std::optional<HttpHeader> header;
    long status;
    std::string error;  // empty: passes
  };
  // Only statuses from 400 to 599 become errors. The text says client error for 4xx and server
  // error for 5xx, gives the reason phrase or <unknown status code>, and names the url. 304 and a
  // ranged 206 pass.
  const std::vector<Case> cases = {
      {"/missing",
       {},
       404,
       "HTTP status client error (404 Not Found) for url (" + server.url("/missing") + ")"},
      {"/broken",
       {},
       500,
       "HTTP status server error (500 Internal Server Error) for url (" + server.url("/broken") + ")"},
      {"/teapot",
       {},
       599,
       "HTTP status server error (599 <unknown status code>) for url (" + server.url("/teapot") + ")"},
      {"/unchanged", {}, 304, ""},
      {"/part", HttpHeader{"Range", "bytes=3-"}, 206, ""},
      {"/part", {}, 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<HttpResponse> response = get_or_fail(*client, server.url(c.path), c.header);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status(), c.status);
    Status status = response->error_for_status();
    if (c.error.empty())
      EXPECT_TRUE(status.ok()) << status.error().text();
    else
      EXPECT_EQ(status.ok() ? "" : status.error().text(), c.error);
  }
}

TEST(HttpClientTest, ARangeRequestGetsTheRestOfTheBody) {
  HttpsServer server;
  server.serve("/part", "0123456789");
  std::unique_ptr<HttpResponse> response =
      get_or_fail(*test_client(), server.url("/part"), HttpHeader{"Range", "bytes=3-"});
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status(), 206);
  // bytes=3- on the ten-byte body 0123456789 skips three bytes and returns the remaining seven.
  EXPECT_EQ(response->read_all().value(), "3456789");
  EXPECT_EQ(server.requests_for("/part").at(0).header("Range"), "bytes=3-");
}

TEST(HttpClientTest, FollowsRedirectsAndNamesTheFinalUrlInStatusErrors) {
  HttpsServer server;
  server.serve_redirect("/old", "/new", 302);
  server.serve("/new", "moved here");
  server.serve_redirect("/gone", "/missing", 301);
  SharedHttpClient client = test_client();

  std::unique_ptr<HttpResponse> moved = get_or_fail(*client, server.url("/old"));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->status(), 200);
  EXPECT_EQ(moved->read_all().value(), "moved here");

  std::unique_ptr<HttpResponse> gone = get_or_fail(*client, server.url("/gone"));
  ASSERT_TRUE(gone);
  // A redirect to a missing page ends at the 404 itself. The status error then names the final
  // url, not the one that was asked for.
  EXPECT_EQ(gone->status(), 404);
  Status status = gone->error_for_status();
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().text().find(server.url("/missing")), std::string::npos);
}

TEST(HttpClientTest, NeverSpeaksPlainHttpNotEvenAfterARedirect) {
  HttpsServer server;
  const std::string plain = "http://127.0.0.1:" + std::to_string(server.port()) + "/new";
  // The server redirects to the same port over plain http.
  server.on_get("/downgrade", [plain](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(plain);
  });
  SharedHttpClient client = test_client();

  // The client refuses both the direct http url and the redirect to it, and the assertion below
  // shows /new was never requested.
  for (const std::string& url : {plain, server.url("/downgrade")}) {
    Result<std::unique_ptr<HttpResponse>> response = client->get(url);
    ASSERT_FALSE(response.ok()) << url;
    EXPECT_NE(response.error().text().find("http"), std::string::npos) << response.error().text();
  }
  EXPECT_TRUE(server.requests_for("/new").empty());
}

TEST(HttpClientTest, WaitingForHeadersIsBoundedByTheTimeout) {
  HttpsServer server;
  server.serve_stalled_headers("/stalled");
  SharedHttpClient client = test_client(300ms);

  Clock::time_point start = Clock::now();
  Result<std::unique_ptr<HttpResponse>> response = client->get(server.url("/stalled"));
  Clock::duration waited = Clock::now() - start;
  ASSERT_FALSE(response.ok());
  // The whole time-out bounds the wait for headers, and the message states it as 300 ms.
  EXPECT_EQ(response.error().text(), "timed out after 300 ms waiting for the response headers");
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 5s);
}

TEST(HttpClientTest, AStalledBodyFailsEachKindOfReadAfterTheTimeout) {
  HttpsServer server;
  // The body starts with abc and then stops arriving.
  server.serve_stalled_body("/stalled", "abc", 100);
  SharedHttpClient client = test_client(1s);

  std::unique_ptr<HttpResponse> streamed = get_or_fail(*client, server.url("/stalled"));
  ASSERT_TRUE(streamed);
  std::array<char, 64> buffer{};
  Result<std::size_t> first = streamed->read(buffer);
  ASSERT_TRUE(first.ok()) << first.error().text();
  EXPECT_EQ(std::string(buffer.data(), *first), "abc");
  Clock::time_point start = Clock::now();
  // The first read returns the bytes already sent; the second waits the full second for more and
  // then fails.
  Result<std::size_t> second = streamed->read(buffer);
  Clock::duration waited = Clock::now() - start;
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().text(), "timed out after 1 s waiting for response body data");
  EXPECT_GE(waited, 1s);
  EXPECT_LT(waited, 5s);

  // read_all has its own message, which speaks of the whole body rather than of the next piece of
  // data.
  std::unique_ptr<HttpResponse> whole = get_or_fail(*client, server.url("/stalled"));
  ASSERT_TRUE(whole);
  Result<std::string> body = whole->read_all();
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error().text(), "timed out after 1 s waiting for the whole response body");
}

// Each read waits far less than the time-out while the whole transfer takes far more: a long download
// that keeps moving must never time out.
TEST(HttpClientTest, StreamedReadsAreBoundedOneByOneNotAsAWhole) {
  HttpsServer server;
  const std::string body = pattern_bytes(1024 * 1024);
  // 1 MiB in 64 KiB pieces with 150 ms between them: sixteen pieces take well over 2 s in all,
  // while each read waits only about 150 ms.
  server.serve_in_pieces("/big", body, 64 * 1024, 150ms);
  SharedHttpClient client = test_client(1s);

  Clock::time_point start = Clock::now();
  std::unique_ptr<HttpResponse> response = get_or_fail(*client, server.url("/big"));
  ASSERT_TRUE(response);
  std::string received;
  std::vector<char> buffer(64 * 1024);
  Clock::duration longest_read{};
  while (true) {
    Clock::time_point before = Clock::now();
    Result<std::size_t> count = response->read(buffer);
    // Tracks the slowest single read, which must stay under the one-second time-out even though
    // the total exceeds it.
    longest_read = std::max(longest_read, Clock::now() - before);
    ASSERT_TRUE(count.ok()) << count.error().text();
    // A read of zero bytes marks the end of the body.
    if (*count == 0) break;
    ASSERT_LE(*count, buffer.size());
    received.append(buffer.data(), *count);
  }
  Clock::duration total = Clock::now() - start;
  EXPECT_EQ(received.size(), body.size());
  EXPECT_TRUE(received == body);
  EXPECT_GT(total, 2s);
  EXPECT_LT(longest_read, 1s);
}

// One burst from the network can bring more than the client buffers, so the transfer pauses and resumes
// many times over a large body; no byte may be lost or doubled.
TEST(HttpClientTest, APausedAndResumedTransferDeliversEveryByteOnce) {
  HttpsServer server;
  // 3 MiB plus 17 bytes, so the last read is a short, odd-sized tail.
  const std::string body = pattern_bytes(3 * 1024 * 1024 + 17);
  server.serve("/big", body);
  std::unique_ptr<HttpResponse> response = get_or_fail(*test_client(), server.url("/big"));
  ASSERT_TRUE(response);
  std::string received;
  std::vector<char> buffer(64 * 1024);
  // Stops at the end of the body or at the first error; a swallowed error shows up as a size
  // mismatch below.
  for (Result<std::size_t> count = response->read(buffer); count.ok() && *count > 0;
       count = response->read(buffer)) {
    received.append(buffer.data(), *count);
  }
  EXPECT_EQ(received.size(), body.size());
  EXPECT_TRUE(received == body);
}

TEST(HttpClientTest, AWholeBodyReadIsBoundedAsAWhole) {
  HttpsServer server;
  // Forty one-byte pieces 50 ms apart need about 2 s, twice the time-out, although no single gap
  // comes near it.
  server.serve_in_pieces("/slow", std::string(40, 'x'), 1, 50ms);
  std::unique_ptr<HttpResponse> response = get_or_fail(*test_client(1s), server.url("/slow"));
  ASSERT_TRUE(response);
  Result<std::string> body = response->read_all();
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error().text(), "timed out after 1 s waiting for the whole response body");
}

TEST(HttpClientTest, AConnectionDroppedHalfwayFailsTheRead) {
  HttpsServer server;
  // The server closes the connection partway through the 200 KiB body.
  server.serve_dropped_halfway("/cut", pattern_bytes(200 * 1024));
  std::unique_ptr<HttpResponse> response = get_or_fail(*test_client(), server.url("/cut"));
  ASSERT_TRUE(response);
  std::vector<char> buffer(64 * 1024);
  std::size_t received = 0;
  Result<std::size_t> count = std::size_t{0};
  while ((count = response->read(buffer)).ok() && *count > 0) received += *count;
  // The cut must surface as a read error, never as an ordinary zero-byte end of body.
  ASSERT_FALSE(count.ok()) << "the cut body read as complete";
  EXPECT_LE(received, 100u * 1024);
  EXPECT_FALSE(count.error().text().empty());
}

TEST(HttpClientTest, UntrustedCertificatesAndWrongHostNamesFail) {
  // One server signs with an authority the client does not know, one presents a certificate for
  // another host name, and one is trusted.
  HttpsServer unknown_authority(HttpsServer::Trust::UnknownAuthority);
  HttpsServer other_name(HttpsServer::Trust::OtherHostName);
  HttpsServer trusted;
  for (HttpsServer* server : {&unknown_authority, &other_name, &trusted}) server->serve("/a", "secret");

  SharedHttpClient client = test_client();
  Result<std::unique_ptr<HttpResponse>> unknown = client->get(unknown_authority.url("/a"));
  ASSERT_FALSE(unknown.ok());
  EXPECT_NE(unknown.error().text().find("certificate"), std::string::npos) << unknown.error().text();
  Result<std::unique_ptr<HttpResponse>> renamed = client->get(other_name.url("/a"));
  ASSERT_FALSE(renamed.ok());
  // A host-name mismatch is reported with the address the client connected to.
  EXPECT_NE(renamed.error().text().find("127.0.0.1"), std::string::npos) << renamed.error().text();

  // Without the test authority only the public roots are trusted.
  SharedHttpClient public_roots_only = build_or_fail({});
  EXPECT_FALSE(public_roots_only->get(trusted.url("/a")).ok());
  EXPECT_TRUE(client->get(trusted.url("/a")).ok());
  // The rejected handshake never got as far as sending a request.
  EXPECT_TRUE(unknown_authority.requests().empty());
}

TEST(HttpClientTest, ExtraTrustWithoutACertificateDoesNotBuild) {
  HttpClientSettings settings;
  // Extra trust must contain a parseable certificate; text that is not one makes the build fail
  // instead of being ignored.
  settings.extra_ca_pem = "not a certificate";
  EXPECT_FALSE(build_http_client(settings).ok());
}

TEST(HttpClientTest, PostsJson) {
  HttpsServer server;
  server.on_post("/i/v0/e/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("{}", "application/json");
  });
  Result<std::unique_ptr<HttpResponse>> response =
      test_client()->post_json(server.url("/i/v0/e/"), R"({"event":"click"})");
  ASSERT_TRUE(response.ok()) << response.error().text();
  EXPECT_EQ((*response)->status(), 200);
  std::vector<testing_support::RecordedRequest> seen = server.requests_for("/i/v0/e/");
  ASSERT_EQ(seen.size(), 1u);
  // post_json sends the body unchanged as a POST with Content-Type application/json.
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, R"({"event":"click"})");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
}

TEST(HttpClientTest, ThreadsShareOneConnectionPool) {
  HttpsServer server;
  server.serve("/a", "one");
  SharedHttpClient client = test_client();
  for (int i = 0; i < 3; ++i) {
    // Each thread is joined before the next starts, so the pooled connection is idle and can be
    // reused each time.
    std::thread([client, &server] {
      std::unique_ptr<HttpResponse> response = get_or_fail(*client, server.url("/a"));
      ASSERT_TRUE(response);
      EXPECT_EQ(response->read_all().value(), "one");
    }).join();
  }
  std::set<int> connections;
  // Requests over one connection share a client-side port, so one distinct port means a single
  // connection.
  for (const testing_support::RecordedRequest& request : server.requests_for("/a"))
    connections.insert(request.remote_port);
  EXPECT_EQ(connections.size(), 1u) << "each thread opened its own connection";
}

TEST(HttpClientTest, ManyThreadsUseOneClientAtOnce) {
  HttpsServer server;
  server.serve("/a", "shared");
  SharedHttpClient client = test_client();
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  // Six threads each make four requests at once on one client, which must give 24 correct answers.
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 4; ++i) {
        std::unique_ptr<HttpResponse> response = get_or_fail(*client, server.url("/a"));
        if (response && response->read_all().value() == "shared") ++answered;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(answered.load(), 24);
}

TEST(HttpClientTest, ConcurrentFirstUsersGetTheOneEventClient) {
  std::vector<SharedHttpClient> seen(4);
  std::vector<std::thread> threads;
  // Four threads race on the first call to event_client. All of them must get the same instance,
  // and later calls must return it too.
  for (SharedHttpClient& slot : seen) threads.emplace_back([&slot] { slot = event_client(); });
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(seen[0], nullptr);
  for (const SharedHttpClient& client : seen) EXPECT_EQ(client, seen[0]);
  EXPECT_EQ(event_client(), seen[0]);
}

}  // namespace
}  // namespace kavro
