// The HTTP client on libcurl. Each request is one easy handle driven by a multi handle on the calling
// thread, so that every wait (for the headers, for one body read, for a whole body) is measured here and
// bounded on its own, while a long streamed download that keeps moving is never cut off.
#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "app/utf8.hpp"
#include "pipeline/http_client.hpp"
#include "pipeline/http_client_extra_ca.hpp"
#include "pipeline/http_client_status.hpp"

namespace kavro {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr long kMaxRedirects = 10;
// Body bytes held ahead of the reader; beyond this the transfer pauses until the reader catches up.
constexpr std::size_t kBodyBufferLimit = 256 * 1024;
// Idle multi handles kept for reuse; each keeps the idle connections of the requests it served.
constexpr std::size_t kIdleEngineLimit = 8;
// Longest single poll, so that a deadline is noticed even when libcurl has nothing to wake up for.
constexpr milliseconds kLongestPoll{200};

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ShareDeleter {
  void operator()(CURLSH* handle) const { curl_share_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using ShareHandle = std::unique_ptr<CURLSH, ShareDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

Status initialise_curl_once() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK)
    return Error(std::string("libcurl could not be initialised: ") + curl_easy_strerror(code));
  return {};
}

std::string describe(milliseconds duration) {
  if (duration.count() % 1000 == 0) return std::to_string(duration.count() / 1000) + " s";
  return std::to_string(duration.count()) + " ms";
}

std::string_view trim_ascii(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

Result<std::vector<Certificate>> read_certificates(const std::string& pem) {
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return Error("out of memory reading the extra trusted certificates");
  std::vector<Certificate> certificates;
  while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
    certificates.emplace_back(certificate);
  ERR_clear_error();  // the end of the input is reported as an error too
  if (certificates.empty()) return Error("the extra trusted certificates hold no PEM certificate");
  return certificates;
}

// Adds the extra certificates to the store that already holds the public roots. Each TLS context gets
// certificates parsed for it alone, so that no OpenSSL object is ever shared between threads: OpenSSL
// publishes the fields it caches on a shared certificate lock-free, which a thread checker cannot follow,
// and its false reports would bury real ones.
CURLcode add_extra_certificates(CURL*, void* ssl_context, void* pem) {
  Result<std::vector<Certificate>> certificates = read_certificates(*static_cast<const std::string*>(pem));
  if (!certificates)
    return CURLE_SSL_CACERT_BADFILE;  // checked when the client was built, so only when memory runs out
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  for (const Certificate& certificate : *certificates)
    X509_STORE_add_cert(store, certificate.get());  // a certificate already present is fine
  ERR_clear_error();
  return CURLE_OK;
}

using ShareLocks = std::array<std::mutex, CURL_LOCK_DATA_LAST>;

void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* locks) {
  (*static_cast<ShareLocks*>(locks))[data].lock();
}

void unlock_share(CURL*, curl_lock_data data, void* locks) {
  (*static_cast<ShareLocks*>(locks))[data].unlock();
}

// What every holder of one client shares: its settings, the name cache, and the idle multi handles whose
// connection caches make up the connection pool. A multi handle serves one request at a time and goes
// back to the pool afterwards, so an idle connection is reused by whichever thread sends next; libcurl
// does not support one connection cache used by concurrent threads. TLS sessions are not shared either
// (see add_extra_certificates): a reused connection needs no new handshake anyway.
class ClientCore {
 public:
  static Result<std::shared_ptr<ClientCore>> create(const HttpClientSettings& settings) {
    auto core = std::shared_ptr<ClientCore>(new ClientCore(settings));
    if (!settings.extra_ca_pem.empty()) {
      if (Result<std::vector<Certificate>> certificates = read_certificates(settings.extra_ca_pem);
          !certificates)
        return std::move(certificates).error();
    }
    core->share_.reset(curl_share_init());
    if (!core->share_) return Error("failed to set up the connection pool");
    CURLSH* share = core->share_.get();
    for (CURLSHcode code : {curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock_share),
                            curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock_share),
                            curl_share_setopt(share, CURLSHOPT_USERDATA, &core->share_locks_),
                            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS)}) {
      if (code != CURLSHE_OK)
        return Error(std::string("failed to set up the connection pool: ") + curl_share_strerror(code));
    }
    return core;
  }

  const HttpClientSettings& settings() const { return settings_; }
  CURLSH* share() const { return share_.get(); }

  MultiHandle lease_engine() {
    {
      std::lock_guard lock(engines_mutex_);
      if (!idle_engines_.empty()) {
        MultiHandle engine = std::move(idle_engines_.back());
        idle_engines_.pop_back();
        return engine;
      }
    }
    return MultiHandle(curl_multi_init());
  }

  void return_engine(MultiHandle engine) {
    std::unique_lock lock(engines_mutex_);
    if (idle_engines_.size() < kIdleEngineLimit) {
      idle_engines_.push_back(std::move(engine));
      return;
    }
    lock.unlock();
    engine.reset();  // closes its connections outside the lock
  }

 private:
  explicit ClientCore(const HttpClientSettings& settings) : settings_(settings) {}

  HttpClientSettings settings_;
  // Declared before the handles that use them: libcurl still locks while the share is cleaned up, and
  // the multi handles close their connections before the share goes.
  ShareLocks share_locks_;
  ShareHandle share_;
  std::mutex engines_mutex_;
  std::vector<MultiHandle> idle_engines_;  // guarded by engines_mutex_
};

struct RequestSpec {
  const std::string& url;
  const std::optional<HttpHeader>& header;
  const std::string* json_body = nullptr;  // a POST when set
};

// One request and its response. libcurl calls back into it while this thread drives the transfer.
class CurlTransfer final : public HttpResponse {
 public:
  explicit CurlTransfer(std::shared_ptr<ClientCore> core)
      : core_(std::move(core)), engine_(core_->lease_engine()) {}

  ~CurlTransfer() override {
    if (attached_)
      curl_multi_remove_handle(engine_.get(), easy_.get());  // closes the connection if unfinished
    easy_.reset();
    headers_.reset();
    if (engine_) core_->return_engine(std::move(engine_));
  }

  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Sends the request and waits for the final status and headers.
  Status begin(const RequestSpec& request) {
    if (!engine_) return Error("failed to create a transfer");
    easy_.reset(curl_easy_init());
    if (!easy_) return Error("failed to create a transfer");
    configure(request);
    if (setup_result_ != CURLE_OK)
      return Error(std::string("failed to set up the request: ") + curl_easy_strerror(setup_result_));
    if (CURLMcode code = curl_multi_add_handle(engine_.get(), easy_.get()); code != CURLM_OK)
      return Error(std::string("failed to start the request: ") + curl_multi_strerror(code));
    attached_ = true;

    Status waited =
        drive_until([this] { return headers_complete_; }, deadline_from_now(), "the response headers");
    if (!waited) return waited;
    if (!headers_complete_) {
      if (result_ != CURLE_OK) return transfer_error();
      complete_headers();
    }
    return {};
  }

  long status() const override { return status_; }

  Status error_for_status() const override {
    if (std::optional<Error> error = http_status_error(status_, effective_url_)) return *std::move(error);
    return {};
  }

  Result<std::string> read_all() override {
    std::string body;
    auto take_buffered = [&] {
      body.append(body_.data() + read_position_, buffered());
      body_.clear();
      read_position_ = 0;
      resume_if_room();
      return false;
    };
    Status waited = drive_until(take_buffered, deadline_from_now(), "the whole response body");
    take_buffered();
    if (!waited) return std::move(waited).error();
    if (result_ != CURLE_OK) return transfer_error();
    return body;
  }

  Result<std::size_t> read(std::span<char> buffer) override {
    if (buffer.empty()) return std::size_t{0};
    Status waited = drive_until([this] { return buffered() > 0; }, deadline_from_now(), "response body data");
    if (!waited) return std::move(waited).error();
    if (buffered() == 0) {
      if (result_ != CURLE_OK) return transfer_error();
      return std::size_t{0};
    }
    std::size_t count = std::min(buffer.size(), buffered());
    std::memcpy(buffer.data(), body_.data() + read_position_, count);
    read_position_ += count;
    if (read_position_ == body_.size()) {
      body_.clear();
      read_position_ = 0;
    } else if (read_position_ >= kBodyBufferLimit / 2) {
      body_.erase(body_.begin(), body_.begin() + static_cast<std::ptrdiff_t>(read_position_));
      read_position_ = 0;
    }
    resume_if_room();
    return count;
  }

 private:
  template <typename Value>
  void set(CURLoption option, Value value) {
    if (setup_result_ == CURLE_OK) setup_result_ = curl_easy_setopt(easy_.get(), option, value);
  }

  void add_header(const std::string& line) {
    curl_slist* list = curl_slist_append(headers_.get(), line.c_str());
    if (!list) {
      setup_result_ = CURLE_OUT_OF_MEMORY;
      return;
    }
    headers_.release();
    headers_.reset(list);
  }

  void configure(const RequestSpec& request) {
    const HttpClientSettings& settings = core_->settings();
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, error_detail_.data());
    set(CURLOPT_SHARE, core_->share());
    // Everything the manager fetches (manifests, installers, its own builds) decides what code runs
    // here, so it only ever travels over verified TLS: no plain http, not even after a redirect.
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.timeout.count()));
    if (settings.user_agent) set(CURLOPT_USERAGENT, settings.user_agent->c_str());
    if (!settings.extra_ca_pem.empty()) {
      set(CURLOPT_SSL_CTX_FUNCTION, add_extra_certificates);
      set(CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(&settings.extra_ca_pem));
    }
    set(CURLOPT_HEADERFUNCTION, on_header);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, on_body);
    set(CURLOPT_WRITEDATA, this);

    if (request.header) add_header(request.header->name + ": " + request.header->value);
    if (request.json_body) {
      set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json_body->size()));
      set(CURLOPT_COPYPOSTFIELDS, request.json_body->c_str());
      add_header("Content-Type: application/json");
      add_header("Expect:");  // no round trip for a small body
    } else {
      set(CURLOPT_HTTPGET, 1L);
    }
    if (headers_) set(CURLOPT_HTTPHEADER, headers_.get());
  }

  Clock::time_point deadline_from_now() const { return Clock::now() + core_->settings().timeout; }

  // Runs the transfer on this thread until `ready` holds or the transfer ends; fails when the deadline
  // passes first.
  Status drive_until(const std::function<bool()>& ready, Clock::time_point deadline,
                     const char* waiting_for) {
    while (!ready() && !finished_) {
      int running = 0;
      if (CURLMcode code = curl_multi_perform(engine_.get(), &running); code != CURLM_OK)
        return Error(curl_multi_strerror(code));
      collect_finished();
      if (ready() || finished_) break;
      Clock::duration left = deadline - Clock::now();
      if (left <= Clock::duration::zero())
        return Error("timed out after " + describe(core_->settings().timeout) + " waiting for " +
                     waiting_for);
      milliseconds wait = std::clamp(std::chrono::ceil<milliseconds>(left), milliseconds(1), kLongestPoll);
      if (CURLMcode code =
              curl_multi_poll(engine_.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
          code != CURLM_OK)
        return Error(curl_multi_strerror(code));
    }
    return {};
  }

  void collect_finished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(engine_.get(), &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
        finished_ = true;
        result_ = message->data.result;
      }
    }
  }

  Error transfer_error() const {
    std::string_view detail = trim_ascii(std::string_view(error_detail_.data()));
    std::string summary = curl_easy_strerror(result_);
    if (detail.empty() || detail == summary) return Error(summary);
    return Error(std::string(detail)).wrap(summary);
  }

  std::size_t buffered() const { return body_.size() - read_position_; }

  void resume_if_room() {
    if (paused_ && buffered() < kBodyBufferLimit) {
      paused_ = false;
      curl_easy_pause(easy_.get(), CURLPAUSE_CONT);  // may deliver held-back data at once
    }
  }

  void complete_headers() {
    headers_complete_ = true;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status_);
    char* url = nullptr;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) effective_url_ = url;
  }

  // The headers are complete at the blank line of the final response: not an informational one, and
  // not a redirect that libcurl is about to follow.
  void note_header_line(std::string_view line) {
    if (headers_complete_) return;  // trailers of a chunked body
    if (line.starts_with("HTTP/")) {
      redirect_location_seen_ = false;
      return;
    }
    if (trim_ascii(line).empty()) {
      long code = 0;
      curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
      bool informational = code >= 100 && code < 200;
      bool followed_redirect = code >= 300 && code < 400 && redirect_location_seen_;
      if (!informational && !followed_redirect) complete_headers();
      return;
    }
    constexpr std::string_view kLocation = "location:";
    if (line.size() > kLocation.size() &&
        equals_ignoring_ascii_case(line.substr(0, kLocation.size()), kLocation) &&
        !trim_ascii(line.substr(kLocation.size())).empty())
      redirect_location_seen_ = true;
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<CurlTransfer*>(self)->note_header_line(std::string_view(data, size * count));
    return size * count;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<CurlTransfer*>(user);
    if (self->buffered() >= kBodyBufferLimit) {
      self->paused_ = true;
      return CURL_WRITEFUNC_PAUSE;  // libcurl keeps these bytes and delivers them again after resuming
    }
    self->body_.insert(self->body_.end(), data, data + size * count);
    return size * count;
  }

  std::shared_ptr<ClientCore> core_;
  MultiHandle engine_;
  EasyHandle easy_;
  HeaderList headers_;
  CURLcode setup_result_ = CURLE_OK;
  bool attached_ = false;
  std::array<char, CURL_ERROR_SIZE> error_detail_{};

  bool redirect_location_seen_ = false;
  bool headers_complete_ = false;
  long status_ = 0;
  std::string effective_url_;

  std::vector<char> body_;  // received bytes from read_position_ on are not yet read
  std::size_t read_position_ = 0;
  bool paused_ = false;
  bool finished_ = false;
  CURLcode result_ = CURLE_OK;
};

class CurlClient final : public HttpClient {
 public:
  explicit CurlClient(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}

  Result<std::unique_ptr<HttpResponse>> get(const std::string& url,
                                            const std::optional<HttpHeader>& header) override {
    return send({url, header});
  }

  Result<std::unique_ptr<HttpResponse>> post_json(const std::string& url, const std::string& body) override {
    static const std::optional<HttpHeader> no_header;
    return send({url, no_header, &body});
  }

 private:
  Result<std::unique_ptr<HttpResponse>> send(const RequestSpec& request) {
    auto transfer = std::make_unique<CurlTransfer>(core_);
    if (Status started = transfer->begin(request); !started) return std::move(started).error();
    return std::unique_ptr<HttpResponse>(std::move(transfer));
  }

  std::shared_ptr<ClientCore> core_;
};

// Stands in when not even a default client can be built, so that usage events fail quietly.
class UnavailableClient final : public HttpClient {
 public:
  Result<std::unique_ptr<HttpResponse>> get(const std::string&, const std::optional<HttpHeader>&) override {
    return Error("no HTTP client is available");
  }
  Result<std::unique_ptr<HttpResponse>> post_json(const std::string&, const std::string&) override {
    return Error("no HTTP client is available");
  }
};

}  // namespace

Result<SharedHttpClient> build_http_client(const HttpClientSettings& settings) {
  if (Status initialised = initialise_curl_once(); !initialised) return std::move(initialised).error();
  Result<std::shared_ptr<ClientCore>> core = ClientCore::create(settings);
  if (!core) return std::move(core).error();
  return SharedHttpClient(std::make_shared<CurlClient>(std::move(core).value()));
}

HttpClientSettings download_client_settings() {
  return {"kavro_manager/0.2", std::chrono::seconds(600), std::string(built_in_extra_ca_pem())};
}

Result<SharedHttpClient> build_download_client() {
  Result<SharedHttpClient> client = build_http_client(download_client_settings());
  if (!client) return std::move(client).error().wrap("failed to build HTTP client");
  return client;
}

HttpClientSettings event_client_settings() {
  return {"kavro_manager/0.2.32", std::chrono::seconds(4), std::string(built_in_extra_ca_pem())};
}

SharedHttpClient event_client() {
  static const SharedHttpClient client = [] {
    if (Result<SharedHttpClient> built = build_http_client(event_client_settings()))
      return std::move(built).value();
    HttpClientSettings defaults;
    defaults.extra_ca_pem = std::string(built_in_extra_ca_pem());
    if (Result<SharedHttpClient> fallback = build_http_client(defaults)) return std::move(fallback).value();
    return SharedHttpClient(std::make_shared<UnavailableClient>());
  }();
  return client;
}

}  // namespace kavro
