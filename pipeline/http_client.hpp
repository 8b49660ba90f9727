#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/error.hpp"

namespace kavro {

struct HttpClientSettings {
  std::optional<std::string> user_agent;  // no User-Agent header when absent
  // Bounds every single wait: for the status and headers, for each body read, and for a whole-body read.
  // A streamed transfer as a whole is never bounded.
  std::chrono::milliseconds timeout{30000};
  // PEM certificates trusted in addition to the built-in public roots (a local test authority).
  std::string extra_ca_pem;
};

struct HttpHeader {
  std::string name;
  std::string value;
};

// A response whose status and headers have arrived; the body is read on demand. One thread at a time.
// The transfer moves only while one of its calls waits, so a reader that stops reading for long may find
// the server has given up on the connection.
class HttpResponse {
 public:
  virtual ~HttpResponse() = default;
  // The status of the final response, after redirects.
  virtual long status() const = 0;
  // Fails for 400 to 599 with an error naming the status and the URL; every other status passes.
  virtual Status error_for_status() const = 0;
  // The rest of the body, bounded as a whole by the client's time-out.
  virtual Result<std::string> read_all() = 0;
  // Up to buffer.size() bytes of the body; 0 at its end. Each call is bounded by the time-out.
  virtual Result<std::size_t> read(std::span<char> buffer) = 0;
};

// A blocking HTTPS client, safe to share between threads; its holders share one connection pool. TLS
// always verifies the peer and its host name; redirects are followed, but never off https; proxies come from
// the standard environment variables.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Sends a GET (with one optional extra header) and waits for the status and headers.
  virtual Result<std::unique_ptr<HttpResponse>> get(
      const std::string& url, const std::optional<HttpHeader>& header = std::nullopt) = 0;
  // Sends a POST with a JSON body and waits for the status and headers.
  virtual Result<std::unique_ptr<HttpResponse>> post_json(const std::string& url,
                                                          const std::string& body) = 0;
};

using SharedHttpClient = std::shared_ptr<HttpClient>;

Result<SharedHttpClient> build_http_client(const HttpClientSettings& settings);

// The download server's client: "kavro_manager/0.2", 600 s, and the build's extra trusted certificates.
HttpClientSettings download_client_settings();

// The client for the download server. Fails with "failed to build HTTP client".
Result<SharedHttpClient> build_download_client();

// The usage-event collector's client: "kavro_manager/0.2.32", 4 s, and the build's extra certificates.
HttpClientSettings event_client_settings();

// Built on first use, once even when several threads ask together; falls back to a client with default
// settings (no user agent, 30 s) when the event settings cannot be built.
SharedHttpClient event_client();

}  // namespace kavro
