#pragma once

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/install_progress.hpp"
#include "pipeline/package_manifest.hpp"
#include "tests/support/https_server.hpp"

namespace kavro::testing_support {

inline std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0F];
  }
  return hex;
}

// Bytes that no two offsets of a transfer share by accident, so a misplaced piece changes the hash.
inline std::string pattern_bytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 generator(seed);
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// One part file as the download server publishes it: its name in the manifest and its bytes.
struct PublishedPart {
  std::string name;
  std::string bytes;
};

// The manifest listing the parts in order with their hashes (and sizes unless `with_sizes` is false), for
// an installer that is the parts joined.
inline PackageManifest manifest_for(const std::vector<PublishedPart>& parts, bool with_sizes = true,
                                    std::string original_file_name = "setup.exe") {
  PackageManifest manifest;
  manifest.original_file_name = std::move(original_file_name);
  manifest.version = VersionNumber{{2, 0, 1}};
  std::string whole;
  for (const PublishedPart& part : parts) {
    manifest.part_file_names.push_back(part.name);
    manifest.part_file_hashes.push_back(sha256_hex(part.bytes));
    if (with_sizes) manifest.part_file_sizes.push_back(part.bytes.size());
    whole += part.bytes;
  }
  manifest.original_hash = sha256_hex(whole);
  manifest.original_size = whole.size();
  return manifest;
}

// The request path of a part name: one slash, then the name without its leading slashes.
inline std::string request_path(const std::string& part_name) {
  return "/" + part_name.substr(part_name.find_first_not_of('/'));
}

inline void publish(HttpsServer& server, const std::vector<PublishedPart>& parts) {
  for (const PublishedPart& part : parts) server.serve(request_path(part.name), part.bytes);
}

// Answers every GET with 200 and the whole body, as a server that does not know ranges does. The body is
// sent chunked because the test server cuts a fixed-length body to the requested range even under 200.
inline void serve_ignoring_range(HttpsServer& server, const std::string& path, std::string body) {
  auto shared_body = std::make_shared<const std::string>(std::move(body));
  server.on_get(path, [shared_body](const httplib::Request&, httplib::Response& response) {
    response.status = 200;
    response.set_chunked_content_provider(
        "application/octet-stream", [shared_body](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= shared_body->size()) {
            sink.done();
            return true;
          }
          return sink.write(shared_body->data() + offset,
                            std::min<std::size_t>(65536, shared_body->size() - offset));
        });
  });
}

// Keeps every progress report of a job, in order.
struct ProgressLog {
  std::vector<InstallProgress> reports;
  ProgressReporter reporter() {
    return [this](const InstallProgress& progress) { reports.push_back(progress); };
  }
};

}  // namespace kavro::testing_support
