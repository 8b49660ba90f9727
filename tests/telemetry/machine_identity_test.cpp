/*
 * Tests how a stable, anonymous machine id is derived: base58 encoding, the 17-character id taken
 * from a SHA-256 digest, parsing of the registry tool's output, and the fallbacks when that fails.
 * The fixture puts a fake "reg" script first on PATH so raw_machine_identity can be driven without
 * a real registry.
 */
#include "telemetry/machine_identity.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using testing_support::TempFolder;
using testing_support::write_file;

// Lets tests write byte sequences as integer lists; each value is truncated to eight bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(Base58Encode, FollowsBitcoinsAlphabetAndLeadingZeroRule) {
  // Each leading zero byte becomes one "1"; the value 58 is one 58 and zero units, giving the
  // digits 1 and 0, written "21".
  EXPECT_EQ(base58_encode({}), "");
  EXPECT_EQ(base58_encode(bytes({0})), "1");
  EXPECT_EQ(base58_encode(bytes({0, 0, 1})), "112");
  EXPECT_EQ(base58_encode(bytes({57})), "z");
  EXPECT_EQ(base58_encode(bytes({58})), "21");
  std::string hello = "Hello World!";
  EXPECT_EQ(base58_encode({reinterpret_cast<const std::uint8_t*>(hello.data()), hello.size()}),
            "2NEpo7TZRRrLZSi2U");
}

TEST(MachineIdFrom, IsSeventeenStableBase58CharactersPerIdentity) {
  std::string a = machine_id_from("{8d1c4e5f-0000-4a1b-9c2d-123456789abc}");
  EXPECT_EQ(a.size(), 17u);
  EXPECT_EQ(a, machine_id_from("{8d1c4e5f-0000-4a1b-9c2d-123456789abc}"));
  EXPECT_NE(a, machine_id_from("{8d1c4e5f-0000-4a1b-9c2d-123456789abd}"));
  for (const char* raw : {"unknown", "WORKSTATION-7", "", "{guid}"}) {
    EXPECT_EQ(machine_id_from(raw).find_first_of("0OIl"), std::string::npos);
  }
}

TEST(MachineIdFrom, KeepsLeadingOnesOfADigestThatStartsWithZeroBytes) {
  // Find an identity whose digest begins with two zero bytes (about one in 65 536).
  for (unsigned i = 0;; ++i) {
    std::string raw = "machine-" + std::to_string(i);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), digest);
    if (digest[0] != 0 || digest[1] != 0) continue;
    std::string id = machine_id_from(raw);
    EXPECT_EQ(id.substr(0, 2), digest[2] == 0 ? "111" : "11");
    // The id must be exactly the first 17 characters of the base58 text of the whole digest, so
    // leading ones are not dropped.
    EXPECT_EQ(id, base58_encode(std::span(digest, sizeof digest)).substr(0, 17));
    break;
  }
}

TEST(MachineGuidFromRegOutput, TakesTheLastWordOfTheMachineGuidLine) {
  std::string output =
      "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography\r\n"
      "    MachineGuid    REG_SZ    8d1c4e5f-aaaa-4a1b-9c2d-123456789abc\r\n\r\n";
  // The value is the last word of the MachineGuid line; the header line and CRLF endings are
  // ignored.
  EXPECT_EQ(machine_guid_from_reg_output(output), "8d1c4e5f-aaaa-4a1b-9c2d-123456789abc");
  EXPECT_EQ(machine_guid_from_reg_output("ERROR: The system was unable to find the specified registry key\n"),
            std::nullopt);
  // A name with no value, and a name in other letter case, both count as no GUID.
  EXPECT_EQ(machine_guid_from_reg_output("    MachineGuid   \n    machineguid x\n"), std::nullopt);
}

class RawMachineIdentityTest : public testing::Test {
 protected:
  // A fake "reg" on PATH that prints `output`.
  void fake_reg(const std::string& output) {
    // The output is placed inside printf's single quotes, so callers write escapes such as \r\n
    // for printf to expand.
    write_file(tools_ / "reg", "#!/bin/sh\nprintf '" + output + "'\n");
    ::chmod((tools_ / "reg").c_str(), 0755);
    ::setenv("PATH", tools_.path().c_str(), 1);
  }
  TempFolder tools_;
};

TEST_F(RawMachineIdentityTest, PrefersTheMachineGuid) {
  // The GUID wins even when COMPUTERNAME is also set.
  fake_reg("    MachineGuid    REG_SZ    guid-from-registry\\r\\n");
  ::setenv("COMPUTERNAME", "DESKTOP-1", 1);
  EXPECT_EQ(raw_machine_identity(), "guid-from-registry");
}

TEST_F(RawMachineIdentityTest, FallsBackToTheComputerNameThenUnknown) {
  // Without a GUID line the computer name is used, then "unknown"; the last step checks that a
  // missing tool also falls back.
  fake_reg("nothing useful\\n");
  ::setenv("COMPUTERNAME", "DESKTOP-1", 1);
  EXPECT_EQ(raw_machine_identity(), "DESKTOP-1");
  ::unsetenv("COMPUTERNAME");
  EXPECT_EQ(raw_machine_identity(), "unknown");
  ::setenv("PATH", "/nonexistent", 1);  // no registry tool at all
  EXPECT_EQ(raw_machine_identity(), "unknown");
}

}  // namespace
}  // namespace kavro
