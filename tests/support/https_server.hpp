#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pipeline/http_client.hpp"
#include "tests/support/https_server_certificates.hpp"

namespace kavro::testing_support {

// What the server saw of one request.
struct RecordedRequest {
  std::string method;
  std::string path;
  httplib::Headers headers;
  std::string body;
  int remote_port = 0;  // the same port means the same connection

  // The header's value, or "" when it was not sent.
  std::string header(const std::string& name) const;
  bool has_header(const std::string& name) const { return headers.count(name) > 0; }
};

// An HTTPS server on 127.0.0.1 with an ephemeral port, serving on a background thread from construction
// to destruction. Its certificate, for 127.0.0.1 and localhost, is signed by the test authority that
// `client_settings` trusts; `UnknownAuthority` signs it by an authority of its own that no client trusts
// instead, and `OtherHostName` issues it from the test authority for another host name.
//
//   HttpsServer server;
//   server.serve("/file.json", R"({"a":1})");
//   auto client = build_http_client(server.client_settings(std::chrono::milliseconds(500)));
//   auto response = (*client)->get(server.url("/file.json"));
class HttpsServer {
 public:
  enum class Trust { TestAuthority, UnknownAuthority, OtherHostName };

  explicit HttpsServer(Trust trust = Trust::TestAuthority);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  int port() const { return port_; }
  std::string base_url() const;                    // "https://127.0.0.1:{port}"
  std::string url(const std::string& path) const;  // base_url() + path

  // The test authority's certificate, for HttpClientSettings::extra_ca_pem.
  static const std::string& ca_pem();
  // Settings of a client that trusts the test authority.
  static HttpClientSettings client_settings(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Handlers may be added at any time, also while clients are connected; a path given again replaces
  // its handler. Paths without a handler answer 404.
  void on_get(const std::string& path, httplib::Server::Handler handler);
  void on_post(const std::string& path, httplib::Server::Handler handler);

  // Canned GET answers.
  // The body with the status; a Range request on a 200 answer gets 206 with that range.
  void serve(const std::string& path, std::string body, int status = 200);
  void serve_redirect(const std::string& path, const std::string& target_path, int status = 302);
  // The body in pieces of `piece` bytes with a pause after each (ranges honoured).
  void serve_in_pieces(const std::string& path, std::string body, std::size_t piece,
                       std::chrono::milliseconds pause);
  // Never sends the status line until the stalls are released.
  void serve_stalled_headers(const std::string& path);
  // Sends the status, headers announcing `declared_length` bytes and `first_bytes`, then stalls.
  void serve_stalled_body(const std::string& path, std::string first_bytes, std::size_t declared_length,
                          int status = 200);
  // Announces the whole body, sends its first half and closes the connection.
  void serve_dropped_halfway(const std::string& path, std::string body);

  // Lets every stalled answer end (it then closes its connection); the destructor does it too.
  void release_stalls();
  // Waits up to `duration`; returns false early once the stalls are released.
  bool pause_unless_released(std::chrono::milliseconds duration);

  // Every request so far, in arrival order.
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests_for(const std::string& path) const;

 private:
  using Handlers = std::map<std::string, httplib::Server::Handler>;

  void dispatch(const httplib::Request& request, httplib::Response& response, const Handlers& handlers);
  void wait_for_release();

  std::unique_ptr<CertificateAuthority> own_authority_;  // only for UnknownAuthority
  ServerIdentity identity_;
  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;

  mutable std::mutex mutex_;
  Handlers get_handlers_;                  // guarded by mutex_
  Handlers post_handlers_;                 // guarded by mutex_
  std::vector<RecordedRequest> requests_;  // guarded by mutex_
  bool released_ = false;                  // guarded by mutex_
  std::condition_variable release_;
};

}  // namespace kavro::testing_support
