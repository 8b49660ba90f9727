#include "tests/support/https_server.hpp"

#include <algorithm>
#include <stdexcept>

namespace kavro::testing_support {

std::string RecordedRequest::header(const std::string& name) const {
  auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

// UnknownAuthority signs with a freshly made CA that clients are not given. OtherHostName uses the
// shared test CA with a certificate for another host name. Any other value uses the shared test
// CA's default identity.
HttpsServer::HttpsServer(Trust trust) {
  if (trust == Trust::UnknownAuthority)
    own_authority_ = std::make_unique<CertificateAuthority>(make_certificate_authority("untrusted test CA"));
  if (trust == Trust::OtherHostName)
    identity_ = make_server_identity(test_certificate_authority(), "DNS:downloads.other.invalid");
  else
    identity_ = make_server_identity(own_authority_ ? *own_authority_ : test_certificate_authority());
  server_ = std::make_unique<httplib::SSLServer>(identity_.certificate.get(), identity_.key.get());
  if (!server_->is_valid())
    throw std::runtime_error("test HTTPS server: TLS setup failed");
  // Short keep-alive so that the server winds down quickly once a test is over.
  server_->set_keep_alive_timeout(1);
  // The ".*" pattern routes every path to dispatch, so handlers can be added or replaced while the
  // server runs.
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response, get_handlers_);
  });
  server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response, post_handlers_);
  });
  // A port of zero or below means binding failed. Throwing here keeps a test from using a dead
  // URL.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0)
    throw std::runtime_error("test HTTPS server: no port to bind");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the accept loop has begun would go unnoticed and leave the loop running for ever.
  while (!server_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Releasing first lets handlers blocked in wait_for_release return. Otherwise a stalled connection
// could keep stop and join from finishing.
HttpsServer::~HttpsServer() {
  release_stalls();
  server_->stop();
  thread_.join();
}

std::string HttpsServer::base_url() const {
  return "https://127.0.0.1:" + std::to_string(port_);
}

std::string HttpsServer::url(const std::string& path) const {
  return base_url() + path;
}

const std::string& HttpsServer::ca_pem() {
  return test_certificate_authority().certificate_pem;
}

// These settings trust only the shared test CA. A server built with UnknownAuthority is therefore
// rejected by such a client.
HttpClientSettings HttpsServer::client_settings(std::chrono::milliseconds timeout) {
  HttpClientSettings settings;
  settings.timeout = timeout;
  settings.extra_ca_pem = ca_pem();
  return settings;
}

void HttpsServer::on_get(const std::string& path, httplib::Server::Handler handler) {
  std::lock_guard lock(mutex_);
  get_handlers_[path] = std::move(handler);
}

void HttpsServer::on_post(const std::string& path, httplib::Server::Handler handler) {
  std::lock_guard lock(mutex_);
  post_handlers_[path] = std::move(handler);
}

// The handler is copied under the lock and called after it is released. A handler can then call
// on_get, requests or the pause helpers, which take mutex_ themselves. Requests are recorded even
// when they end in 404.
void HttpsServer::dispatch(const httplib::Request& request, httplib::Response& response,
                           const Handlers& handlers) {
  httplib::Server::Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back({request.method, request.path, request.headers, request.body, request.remote_port});
    auto found = handlers.find(request.path);
    if (found != handlers.end())
      handler = found->second;
  }
  if (!handler) {
    response.status = 404;
    response.set_content("not found", "text/plain");
    return;
  }
  handler(request, response);
}

void HttpsServer::serve(const std::string& path, std::string body, int status) {
  on_get(path, [body = std::move(body), status](const httplib::Request&, httplib::Response& response) {
    // Leaving a 200 status unset lets the server answer a Range request with 206 and the range.
    if (status != 200)
      response.status = status;
    response.set_content(body, "application/octet-stream");
  });
}

void HttpsServer::serve_redirect(const std::string& path, const std::string& target_path, int status) {
  on_get(path, [this, target_path, status](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(url(target_path), status);
  });
}

// httplib calls the provider with the offset and remaining length. Each call sends at most piece
// bytes and then pauses. For example, a 10-byte body with piece 4 goes out as 4, 4 and 2 bytes,
// with a pause after each. After release_stalls the pauses end at once.
void HttpsServer::serve_in_pieces(const std::string& path, std::string body, std::size_t piece,
                                  std::chrono::milliseconds pause) {
  auto shared_body = std::make_shared<const std::string>(std::move(body));
  on_get(path, [this, shared_body, piece, pause](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        shared_body->size(), "application/octet-stream",
        [this, shared_body, piece, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          std::size_t count = std::min(piece, length);
          if (!sink.write(shared_body->data() + offset, count))
            return false;
          pause_unless_released(pause);
          return true;
        });
  });
}

// Holds the response open until release, then answers 503 with no body.
void HttpsServer::serve_stalled_headers(const std::string& path) {
  on_get(path, [this](const httplib::Request&, httplib::Response& response) {
    wait_for_release();
    response.status = 503;
  });
}

// Declares declared_length bytes but sends only first_bytes. It then waits for release and returns
// false, so the connection ends short of the declared length.
void HttpsServer::serve_stalled_body(const std::string& path, std::string first_bytes,
                                     std::size_t declared_length, int status) {
  on_get(path,
         [this, first_bytes, declared_length, status](const httplib::Request&, httplib::Response& response) {
           response.status = status;
           response.set_content_provider(
               declared_length, "application/octet-stream",
               [this, first_bytes](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                 if (offset < first_bytes.size())
                   return sink.write(first_bytes.data() + offset, first_bytes.size() - offset);
                 wait_for_release();
                 return false;
               });
         });
}

// Sends the first body.size()/2 bytes, for example 5 of 11, then returns false on the next call so
// the transfer stops halfway.
void HttpsServer::serve_dropped_halfway(const std::string& path, std::string body) {
  on_get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(body.size(), "application/octet-stream",
                                  [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    std::size_t half = body.size() / 2;
                                    if (offset >= half)
                                      return false;  // closes the connection
                                    return sink.write(body.data() + offset, half - offset);
                                  });
  });
}

// released_ is never reset, so every later pause or stall returns immediately.
void HttpsServer::release_stalls() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  release_.notify_all();
}

// Returns true when the whole pause elapsed, and false when release_stalls cut it short, because
// wait_for with a predicate returns the predicate's value.
bool HttpsServer::pause_unless_released(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  return !release_.wait_for(lock, duration, [this] { return released_; });
}

void HttpsServer::wait_for_release() {
  std::unique_lock lock(mutex_);
  release_.wait(lock, [this] { return released_; });
}

std::vector<RecordedRequest> HttpsServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Filters a snapshot copy, so moving entries out of it leaves requests_ untouched.
std::vector<RecordedRequest> HttpsServer::requests_for(const std::string& path) const {
  std::vector<RecordedRequest> matching;
  for (RecordedRequest& request : requests()) {
    if (request.path == path)
      matching.push_back(std::move(request));
  }
  return matching;
}

}  // namespace kavro::testing_support
