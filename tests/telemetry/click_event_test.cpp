/*
 * Checks the telemetry click helpers: the opt-out variable, the exact JSON text of an event and
 * the timestamp format.
 */
#include "telemetry/click_event.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace kavro {
namespace {

TEST(TelemetryDisabled, ReadsTheOptOutVariableAtEveryCall) {
  struct Case {
    const char* value;
    bool disabled;
  };
  // Surrounding whitespace and letter case are ignored, but only whole words count as opt-out, so
  // "offf" and "" leave reporting on.
  for (Case c : {Case{"  Off  ", true}, Case{"0", true}, Case{"no", true}, Case{"FALSE", true},
                 Case{"\tDisabled\n", true}, Case{"1", false}, Case{"", false}, Case{"on", false},
                 Case{"offf", false}}) {
    ::setenv("ORVANE_AI_STUDIO_TELEMETRY", c.value, 1);
    // The value is printed in quotes on failure so whitespace cases can be told apart.
    EXPECT_EQ(telemetry_disabled(), c.disabled) << '"' << c.value << '"';
  }
  ::unsetenv("ORVANE_AI_STUDIO_TELEMETRY");
  // With the variable absent reporting stays on.
  EXPECT_FALSE(telemetry_disabled());
}

TEST(EventDocument, OrdersMembersByNameAndOmitsAnAbsentProduct) {
  std::string key(48, 'k');
  // Members must come out sorted by name at every level, and an absent product must drop its
  // member entirely.
  EXPECT_EQ(
      event_document({"force_update", "Ostrel Portable Cross"}, "3xYzAbCdEfGhJkMnP",
                     "2026-03-05T07:08:09.123Z", key),
      R"({"api_key":")" + key +
          R"(","distinct_id":"3xYzAbCdEfGhJkMnP","event":"kavro_manager_button_clicked",)"
          R"("properties":{"$process_person_profile":false,"app_version":"0.2.32","button":"force_update",)"
          R"("product":"Ostrel Portable Cross","source":"kavro_manager"},"timestamp":"2026-03-05T07:08:09.123Z"})");
  EXPECT_EQ(event_document({"upgrade_all", std::nullopt}, "id", "t", "k"),
            R"({"api_key":"k","distinct_id":"id","event":"kavro_manager_button_clicked",)"
            R"("properties":{"$process_person_profile":false,"app_version":"0.2.32","button":"upgrade_all",)"
            R"("source":"kavro_manager"},"timestamp":"t"})");
}

TEST(EventDocument, KeepsTheV3TitleInUtf8) {
  std::string document = event_document({"upgrade", "Orvane AI Studio V3 测试版"}, "id", "t", "k");
  // The non-ASCII title must appear as raw UTF-8 bytes, not as escapes.
  EXPECT_NE(document.find(R"("product":"Orvane AI Studio V3 测试版")"), std::string::npos);
}

// Timestamps must be UTC with exactly three fractional digits and a trailing Z.
TEST(EventTimestamp, IsUtcWithMilliseconds) {
  EXPECT_TRUE(
      std::regex_match(event_timestamp(), std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")));
}

}  // namespace
}  // namespace kavro
