/*
 * Tests fetching a product's package manifest over HTTPS from a local test server. They check
 * which URL is read, that a good answer is parsed, and that each failing step yields its own
 * message prefix. Every test builds its own server and HTTP client. Cases that wait for a stall
 * use a short time-out so they fail quickly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "pipeline/package_manifest.hpp"
#include "tests/support/https_server.hpp"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::HttpsServer;
using Clock = std::chrono::steady_clock;

constexpr const char* kManifestBody = R"({
  "originalFileName": "OrvaneAIStudioV3Setup.exe",
  "version": "3.1.0",
  "originalSize": 10,
  "originalHash": "aa",
  "partFileNames": ["OrvaneAIStudioV3Setup.exe.001"],
  "partFileHashes": ["bb"]
})";

// The path under the base URL where the StudioV3 manifest is served.
constexpr const char* kV3Path = "/orvane-ai-studio-v3.json";

TEST(PackageManifestFetchTest, FetchesTheProductsManifestBelowTheBaseUrl) {
  HttpsServer server;
  server.serve(kV3Path, kManifestBody);
  // The default trust lets this client accept the test server's certificate.
  SharedHttpClient client = build_http_client(HttpsServer::client_settings()).value();

  EXPECT_EQ(manifest_url(server.base_url(), ProductKind::StudioV3), server.url(kV3Path));
  Result<PackageManifest> manifest =
      fetch_package_manifest(*client, server.base_url(), ProductKind::StudioV3);
  ASSERT_TRUE(manifest.ok()) << manifest.error().text();
  EXPECT_EQ(manifest->original_file_name, "OrvaneAIStudioV3Setup.exe");
  // The text "3.1.0" compares equal to the two-component version {3, 1}.
  EXPECT_EQ(manifest->version, (VersionNumber{{3, 1}}));
  // A successful fetch makes exactly one request.
  EXPECT_EQ(server.requests_for(kV3Path).size(), 1u);
}

TEST(PackageManifestFetchTest, AnErrorStatusFailsWithoutReadingTheBody) {
  HttpsServer server;
  // A body that never arrives: reading it would run into the time-out.
  server.serve_stalled_body(kV3Path, "", 1000, 404);
  // With a 3 s time-out, waiting for the stalled body would last at least 3 s.
  SharedHttpClient client = build_http_client(HttpsServer::client_settings(3s)).value();

  Clock::time_point start = Clock::now();
  Result<PackageManifest> manifest =
      fetch_package_manifest(*client, server.base_url(), ProductKind::StudioV3);
  ASSERT_FALSE(manifest.ok());
  // Finishing within 3 s shows the 404 status ended the fetch before any body was awaited.
  EXPECT_LT(Clock::now() - start, 3s);
  std::string url = server.url(kV3Path);
  // The message is the fixed prefix, the URL, and the client's own status text, which names the
  // URL again.
  EXPECT_EQ(manifest.error().text(), "manifest URL returned an error: " + url +
                                         ": HTTP status client error (404 Not Found) for url (" + url + ")");
}

// One failing fetch: how the server answers, the start of the expected message, the trust the
// server presents and the client's time-out.
struct FetchCase {
  const char* name;
  std::function<void(HttpsServer&)> serve;
  std::string expected_start;  // {url} stands for the manifest URL
  HttpsServer::Trust trust = HttpsServer::Trust::TestAuthority;
  std::chrono::milliseconds timeout = 10s;  // short only where the case waits for a time-out
};

TEST(PackageManifestFetchTest, EachFailingStepNamesItself) {
  const std::vector<FetchCase> cases = {
      {"redirect followed",
       [](HttpsServer& s) {
         // The redirect target returns {}, which is valid JSON but has no required fields.
         // Reaching the validation error shows the redirect was followed.
         s.serve_redirect(kV3Path, "/moved/v3.json");
         s.serve("/moved/v3.json", "{}");
       },
       "manifest is missing originalFileName"},
      {"headers never come", [](HttpsServer& s) { s.serve_stalled_headers(kV3Path); },
       "failed to request {url}: timed out after 300 ms waiting for the response headers",
       HttpsServer::Trust::TestAuthority, 300ms},
      {"body stops", [](HttpsServer& s) { s.serve_stalled_body(kV3Path, "{\"orig", 1000); },
       "failed to read manifest response body: timed out after 1 s waiting for the whole response body",
       HttpsServer::Trust::TestAuthority, 1s},
      {"garbage body", [](HttpsServer& s) { s.serve(kV3Path, "<html>bad gateway</html>"); },
       "manifest response is not valid JSON: parse error at line 1, column 1"},
      {"untrusted certificate", [](HttpsServer& s) { s.serve(kV3Path, kManifestBody); },
       "failed to request {url}: SSL peer certificate", HttpsServer::Trust::UnknownAuthority},
  };
  // A fresh server and client per case, so routes, requests and trust never carry over between
  // cases.
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(c.name);
    HttpsServer server(c.trust);
    c.serve(server);
    SharedHttpClient client = build_http_client(HttpsServer::client_settings(c.timeout)).value();
    std::string expected = c.expected_start;
    // Replaces the first {url}, whose five characters give the length passed to replace.
    if (std::size_t at = expected.find("{url}"); at != std::string::npos)
      expected.replace(at, 5, server.url(kV3Path));

    Result<PackageManifest> manifest =
        fetch_package_manifest(*client, server.base_url(), ProductKind::StudioV3);
    ASSERT_FALSE(manifest.ok());
    // Only the prefix is compared, because the rest, such as the TLS library's detail, may vary.
    // The full text is printed if it fails.
    EXPECT_EQ(manifest.error().text().substr(0, expected.size()), expected) << manifest.error().text();
  }
}

}  // namespace
}  // namespace kavro
