/*
 * Tests parse_version, compare_versions and format_version. Parsing trims ASCII and Unicode
 * whitespace, strips any number of leading v/V letters and reads dot-separated unsigned 64-bit
 * components. It then drops trailing zero components but keeps at least one. Rejections carry
 * messages that quote the text as it was given, except on overflow. Comparison pads the shorter
 * version with zeros, and formatting writes at least three components.
 */
#include "products/version.hpp"

#include <gtest/gtest.h>

namespace kavro {
namespace {

using Components = std::vector<std::uint64_t>;

// Input text and the components parse_version must give for it.
struct ParseCase {
  std::string text;
  Components expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Inputs that must parse, each checked against its expected components.
class ParseVersionAccepts : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseVersionAccepts, GivesComponentsWithoutTrailingZeros) {
  Result<VersionNumber> parsed = parse_version(GetParam().text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().text();
  EXPECT_EQ(parsed->components, GetParam().expected);
}

// "vv2" shows repeated prefixes are stripped and "007.1" shows leading zeros are read as decimal.
// "0.0.0" keeps a single zero rather than becoming empty. The ideographic space and no-break space
// are trimmed like ASCII whitespace, and the largest uint64 value still fits.
INSTANTIATE_TEST_SUITE_P(Texts, ParseVersionAccepts,
                         testing::Values(ParseCase{" v1.2 ", {1, 2}}, ParseCase{"V1.2.0", {1, 2}},
                                         ParseCase{"vv2", {2}}, ParseCase{"1.2.0.0", {1, 2}},
                                         ParseCase{"007.1", {7, 1}}, ParseCase{"0", {0}},
                                         ParseCase{"0.0", {0}}, ParseCase{"0.0.0", {0}},
                                         ParseCase{"\t2.3.0\r\n", {2, 3}},
                                         ParseCase{"\u3000"
                                                   "3.1\u00A0",
                                                   {3, 1}},
                                         ParseCase{"18446744073709551615", {18446744073709551615ULL}}));

// Input text and the exact error message expected for it.
struct RejectCase {
  std::string text;
  std::string message;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseVersionRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(ParseVersionRejects, WithTheMessageOfTheFault) {
  Result<VersionNumber> parsed = parse_version(GetParam().text);
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().text(), GetParam().message);
}

// "v" and "Vv" are empty once the prefix is stripped. Invalid-text messages keep the untrimmed
// original, leading space included. Empty components, signs and non-ASCII bytes are rejected. One
// past the uint64 maximum gives the overflow message, which does not quote the text.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseVersionRejects,
    testing::Values(RejectCase{"", "version is empty"}, RejectCase{"   ", "version is empty"},
                    RejectCase{"v", "version is empty"}, RejectCase{"Vv", "version is empty"},
                    RejectCase{"1.2-beta", "invalid numeric version: 1.2-beta"},
                    RejectCase{" 1..2", "invalid numeric version:  1..2"},
                    RejectCase{".1", "invalid numeric version: .1"},
                    RejectCase{"1.", "invalid numeric version: 1."},
                    RejectCase{"+1", "invalid numeric version: +1"},
                    RejectCase{"-1", "invalid numeric version: -1"},
                    RejectCase{"\xEF\xBC\x91", "invalid numeric version: \xEF\xBC\x91"},
                    RejectCase{"\xFF"
                               "1",
                               "invalid numeric version: \xFF"
                               "1"},
                    RejectCase{"18446744073709551616", "number too large to fit in target type"}));

TEST(CompareVersions, IsNumericAndTreatsMissingComponentsAsZero) {
  auto v = [](Components c) { return VersionNumber{std::move(c)}; };
  // 10 > 9 numerically, where a text comparison would put "1.10" before "1.9".
  EXPECT_EQ(compare_versions(v({1, 10}), v({1, 9})), std::strong_ordering::greater);
  EXPECT_EQ(compare_versions(v({1, 2}), v({1, 2, 0})), std::strong_ordering::equal);
  EXPECT_EQ(compare_versions(v({2, 0, 0, 1}), v({2})), std::strong_ordering::greater);
  EXPECT_EQ(compare_versions(v({1, 2}), v({1, 2, 1})), std::strong_ordering::less);
  // An empty component list compares equal to {0}, because missing components count as zero.
  EXPECT_EQ(compare_versions(v({}), v({0})), std::strong_ordering::equal);
}

// Formatting pads with zeros to three components and never drops components beyond the third.
TEST(FormatVersion, WritesAtLeastThreeComponents) {
  EXPECT_EQ(format_version({{1}}), "1.0.0");
  EXPECT_EQ(format_version({{1, 2}}), "1.2.0");
  EXPECT_EQ(format_version({{0, 2, 32}}), "0.2.32");
  EXPECT_EQ(format_version({{1, 2, 3, 4}}), "1.2.3.4");
  EXPECT_EQ(format_version({{2, 0, 0, 1}}), "2.0.0.1");
  EXPECT_EQ(format_version({}), "0.0.0");
  // Parsing drops the trailing zeros first, {3}, and formatting pads back to "3.0.0".
  EXPECT_EQ(format_version(*parse_version("3.0.0.0")), "3.0.0");
}

}  // namespace
}  // namespace kavro
