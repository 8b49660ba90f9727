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
  std::optional<std::string> user_agent;
  std::chrono::milliseconds timeout{30000};
  // PEM certificates trusted in addition to the built-in public roots (a local test authority).
  std::string extra_ca_pem;
};

struct HttpHeader {
  std::string name;
  std::string value;
};

// A response whose status and headers have arrived; the body is read on demand.
class HttpResponse {
 public:
  virtual ~HttpResponse() = default;
  virtual long status() const = 0;
  // Fails for 400 to 599 with an error naming the status.
  virtual Status error_for_status() const = 0;
  // The rest of the body, bounded as a whole by the client's time-out.
  virtual Result<std::string> read_all() = 0;
  // Up to buffer.size() bytes of the body; 0 at its end. Each call is bounded by the time-out.
  virtual Result<std::size_t> read(std::span<char> buffer) = 0;
};

// A blocking HTTPS client, safe to share between threads; its copies share one connection pool.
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

// The client for the download server: "kavro_manager/0.2", 600 s. Fails with "failed to build HTTP client".
Result<SharedHttpClient> build_download_client();

}  // namespace kavro
