#include "pipeline/cloud_state.hpp"

#include <gtest/gtest.h>

namespace kavro {
namespace {

VersionNumber version(std::string_view text) { return parse_version(text).value(); }

TEST(CloudIsNewerTest, OffersOnlyAStrictlyNewerVersionOrAnInstall) {
  struct Case {
    std::optional<std::string_view> local;
    std::string_view cloud;
    bool newer;
  };
  const Case cases[] = {
      {std::nullopt, "0", true},    // nothing installed: any cloud version is offered
      {std::nullopt, "1.9", true},  //
      {"1.2", "1.2.0", false},      // trailing zeros do not count
      {"1.2.0.0", "1.2", false},    //
      {"1.9", "1.10", true},        // components compare as numbers
      {"2.0", "1.9", false},        // an older cloud version is never offered
      {"1.2.1", "1.2", false},      //
      {"1.2", "1.2.0.1", true},     //
      {"18446744073709551614", "18446744073709551615", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.local.value_or("none")) + " vs " + std::string(c.cloud));
    std::optional<VersionNumber> local;
    if (c.local) local = version(*c.local);
    EXPECT_EQ(cloud_is_newer(local, version(c.cloud)), c.newer);
  }
}

}  // namespace
}  // namespace kavro
