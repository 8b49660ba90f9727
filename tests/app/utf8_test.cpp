/*
 * Covers utf8_lossy and is_valid_utf8 on malformed input, trim_whitespace on Unicode spaces, and
 * how Error joins wrapped messages.
 */
#include "app/utf8.hpp"

#include <gtest/gtest.h>

#include "app/error.hpp"

namespace kavro {
namespace {

TEST(Utf8Lossy, ReplacesEachInvalidSequenceOnce) {
  EXPECT_EQ(utf8_lossy("ok 中文"), "ok 中文");
  EXPECT_EQ(utf8_lossy("a\xFF"
                       "b"),
            "a\uFFFD"
            "b");
  // The two lead bytes, cut off by the 'b', become a single U+FFFD rather than one per byte.
  EXPECT_EQ(utf8_lossy("a\xE4\xB8"
                       "b"),
            "a\uFFFD"
            "b");                                   // a truncated three-byte sequence
  EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\uFFFD");  // a surrogate is not UTF-8
  EXPECT_FALSE(is_valid_utf8("\xC0\x80"));          // nor is an overlong NUL
}

TEST(TrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_whitespace("\u3000 \t x y \r\n\u00A0"), "x y");
  EXPECT_EQ(trim_whitespace("   "), "");
  EXPECT_EQ(trim_whitespace("\xEF\xBB\xBF"
                            "1"),
            "\xEF\xBB\xBF"
            "1");  // a byte-order mark is not white space
  // An invalid byte is kept as it is, not replaced, and trimming stops at it.
  EXPECT_EQ(trim_whitespace("x\xFF "), "x\xFF");
}

TEST(ErrorChain, JoinsMessagesOutermostFirst) {
  Error error = Error("connection refused").wrap("failed to request https://x/y.json");
  EXPECT_EQ(error.text(), "failed to request https://x/y.json: connection refused");
  // An empty outer message still adds its ": " separator.
  EXPECT_EQ(std::move(error).wrap("").text(), ": failed to request https://x/y.json: connection refused");
}

}  // namespace
}  // namespace kavro
