#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavro {

// Bitcoin's Base58: each leading zero byte becomes "1", the rest is one big-endian number in base 58.
std::string base58_encode(std::span<const std::uint8_t> bytes);

// The GUID from the output of `reg query HKLM\SOFTWARE\Microsoft\Cryptography /v MachineGuid`.
std::optional<std::string> machine_guid_from_reg_output(std::string_view output);

// The Windows machine GUID, else the computer's name, else "unknown". Never stored or sent.
std::string raw_machine_identity();

// 17 Base58 characters derived from the SHA-256 of a raw identity; the raw identity cannot be recovered.
std::string machine_id_from(std::string_view raw_identity);

// This installation's anonymous identifier: computed once per process, on first use, from any thread.
const std::string& machine_id();

}  // namespace kavro
