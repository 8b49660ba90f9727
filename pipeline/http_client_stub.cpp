/*
 * An HTTP client whose every request fails with "network access is not available"; building a
 * client always succeeds.
 */
#include "pipeline/http_client.hpp"

namespace kavro {
namespace {

// Placeholder until the libcurl client lands: every request fails.
class OfflineClient final : public HttpClient {
 public:
  Result<std::unique_ptr<HttpResponse>> get(const std::string&, const std::optional<HttpHeader>&) override {
    return Error("network access is not available");
  }
  Result<std::unique_ptr<HttpResponse>> post_json(const std::string&, const std::string&) override {
    return Error("network access is not available");
  }
};

}  // namespace

// The settings are ignored and building never fails, so callers see an error only when they send a
// request.
Result<SharedHttpClient> build_http_client(const HttpClientSettings&) {
  return SharedHttpClient(std::make_shared<OfflineClient>());
}

Result<SharedHttpClient> build_download_client() { return build_http_client({}); }

}  // namespace kavro
