/*
 * Computes a file's SHA-256 by streaming it through an OpenSSL digest context in fixed-size reads,
 * then turns the raw digest into lower-case hex. The context and the file are both owned by
 * handles that release them on every return path. hashes_match compares such hex text with an
 * expected value.
 */
#include "pipeline/file_digest.hpp"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/utf8.hpp"
#include "app/utf8_path.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

struct DigestContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Each byte becomes two digits, high nibble first: 0xA7 gives "a7".
std::string to_hex(const unsigned char* bytes, unsigned int length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

}  // namespace

Result<std::string> file_digest_hex(const std::filesystem::path& path) {
  platform::UniqueFile file = platform::open_file(path, "rb");
  // errno is read right after the failed open, before anything else can change it.
  if (!file) return Error(platform::errno_text(errno)).wrap("failed to open " + path_to_utf8(path));

  std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return Error("SHA-256 is not available").wrap("failed to read " + path_to_utf8(path));
  }
  std::array<char, 65536> buffer{};
  for (;;) {
    std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (count > 0) EVP_DigestUpdate(context.get(), buffer.data(), count);
    // A short read means either end of file or an error; ferror tells which.
    if (count < buffer.size()) {
      if (std::ferror(file.get())) {
        return Error(platform::errno_text(errno)).wrap("failed to read " + path_to_utf8(path));
      }
      break;
    }
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // length is set here; for SHA-256 it is 32, giving 64 hex characters.
  EVP_DigestFinal_ex(context.get(), digest.data(), &length);
  return to_hex(digest.data(), length);
}

// Hex digits differ only by letter case, so "AB01" matches "ab01".
bool hashes_match(std::string_view computed, std::string_view expected) {
  return equals_ignoring_ascii_case(computed, expected);
}

}  // namespace kavro
