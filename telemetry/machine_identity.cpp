/*
 * Derives an anonymous, stable machine identifier. raw_machine_identity reads the Windows machine
 * GUID through reg, falling back to the computer name. machine_id_from hashes that value with
 * SHA-256 and keeps the first 17 Base58 characters, and machine_id caches the result for the
 * process. base58_encode and machine_guid_from_reg_output take no system input, so they can be
 * tested on their own.
 */
#include "telemetry/machine_identity.hpp"

#include <openssl/sha.h>

#include <array>
#include <cctype>
#include <vector>

#include "app/utf8.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

constexpr std::string_view kBase58Alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr std::size_t kMachineIdLength = 17;

// Skips trailing white space, then walks back to the previous white space: "  MachineGuid
// REG_SZ    abc  " gives "abc".
std::string_view last_non_space_run(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  std::size_t start = end;
  while (start > 0 && !std::isspace(static_cast<unsigned char>(line[start - 1]))) --start;
  return line.substr(start, end - start);
}

}  // namespace

std::string base58_encode(std::span<const std::uint8_t> bytes) {
  std::size_t leading_zeros = 0;
  while (leading_zeros < bytes.size() && bytes[leading_zeros] == 0) ++leading_zeros;

  // Base-58 digits of the remaining number, least significant first.
  std::vector<std::uint8_t> digits;
  // Multiplies the digits so far by 256 and adds the byte. The carry stays below about 15,000, so
  // unsigned never overflows. Example: bytes {1, 0} are 256 = 4 × 58 + 24, giving digits [24, 4].
  for (std::size_t i = leading_zeros; i < bytes.size(); ++i) {
    unsigned carry = bytes[i];
    for (std::uint8_t& digit : digits) {
      carry += static_cast<unsigned>(digit) << 8;
      digit = static_cast<std::uint8_t>(carry % 58);
      carry /= 58;
    }
    while (carry > 0) {
      digits.push_back(static_cast<std::uint8_t>(carry % 58));
      carry /= 58;
    }
  }

  // Leading zero bytes become "1"s, followed by the digits most significant first; all-zero input
  // gives only "1"s, and empty input gives an empty string.
  std::string text(leading_zeros, '1');
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) text += kBase58Alphabet[*digit];
  return text;
}

std::optional<std::string> machine_guid_from_reg_output(std::string_view output) {
  std::string text = utf8_lossy(output);
  for (std::string_view line : split_lines(text)) {
    // Lines without the name are skipped, and so is a line whose last word is the name itself,
    // since it carries no value.
    if (line.find("MachineGuid") == std::string_view::npos) continue;
    std::string_view value = last_non_space_run(line);
    if (!value.empty() && !equals_ignoring_ascii_case(value, "MachineGuid")) return std::string(value);
  }
  return std::nullopt;
}

std::string raw_machine_identity() {
  Result<std::string> output = platform::run_and_capture(
      platform::system_tool("reg"), {"query", "HKLM\\SOFTWARE\\Microsoft\\Cryptography", "/v", "MachineGuid"},
      {.hide_console = true});
  // If reg fails or prints no GUID, the computer name is used instead.
  if (output) {
    if (std::optional<std::string> guid = machine_guid_from_reg_output(*output)) return *guid;
  }
  if (std::optional<std::string> name = platform::environment_variable("COMPUTERNAME")) return *name;
  return "unknown";
}

std::string machine_id_from(std::string_view raw_identity) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(raw_identity.data()), raw_identity.size(), digest.data());
  std::string encoded = base58_encode(digest);
  // A short encoding, which comes from a digest whose value is small, is padded with leading "1"s,
  // the same character that zero bytes encode to.
  if (encoded.size() < kMachineIdLength) encoded.insert(0, kMachineIdLength - encoded.size(), '1');
  // Keeps the leading 17 characters, so the same raw identity always yields the same identifier.
  return encoded.substr(0, kMachineIdLength);
}

const std::string& machine_id() {
  // A function-local static is initialised exactly once, and concurrent first callers wait for it.
  static const std::string id = machine_id_from(raw_machine_identity());
  return id;
}

}  // namespace kavro
