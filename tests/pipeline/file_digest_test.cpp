/*
 * Tests file_digest_hex, which hashes a whole file through repeated reads into a lower-case hex
 * string, and hashes_match, which compares two hex strings ignoring ASCII case only. The expected
 * digests are fixed known values for an empty file, abc and 200,000 a characters.
 */
#include "pipeline/file_digest.hpp"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using testing_support::TempFolder;
using testing_support::write_file;

TEST(FileDigestHex, HashesTheWholeFileInLowerCaseHex) {
  TempFolder folder;
  write_file(folder / "empty", "");
  write_file(folder / "abc", "abc");
  // Larger than one 64 KiB read, so the pieces must be chained.
  write_file(folder / "big", std::string(200000, 'a'));
  EXPECT_EQ(*file_digest_hex(folder / "empty"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(*file_digest_hex(folder / "abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(*file_digest_hex(folder / "big"),
            "2287d207f24a941ff3b56c04c8a25ad56b63e3023207b3bb5b4ac0c9869d74be");
}

TEST(FileDigestHex, NamesTheFileItCannotOpen) {
  TempFolder folder;
  Result<std::string> digest = file_digest_hex(folder / "missing.bin");
  ASSERT_FALSE(digest.ok());
  // The outermost message names the path that could not be opened, and one inner message sits
  // beneath it.
  EXPECT_EQ(digest.error().outermost(), "failed to open " + (folder / "missing.bin").string());
  EXPECT_EQ(digest.error().messages().size(), 2u);
}

TEST(HashesMatch, IgnoresAsciiCaseButNothingElse) {
  // Only letter case is ignored: a trailing space, a shorter string or a non-hex letter each make
  // the comparison fail.
  EXPECT_TRUE(hashes_match("ba7816bf", "BA7816BF"));
  EXPECT_FALSE(hashes_match("ba7816bf", "ba7816bf "));
  EXPECT_FALSE(hashes_match("ba7816bf", "ba7816b"));
  EXPECT_FALSE(hashes_match("ba7816bf", "ba7816bg"));
}

}  // namespace
}  // namespace kavro
