/*
 * Holds the display language in one process-wide atomic that starts unset and reads as Chinese
 * until set. The first set wins through compare-exchange, while the test override stores without
 * condition.
 */
#include "app/language.hpp"

#include <atomic>

#include "platform/platform.hpp"

namespace kavro {
namespace {

enum : int { kUnset = 0, kChinese = 1, kEnglish = 2 };

std::atomic<int> g_language{kUnset};

}  // namespace

void set_display_language(bool english) {
  int expected = kUnset;
  g_language.compare_exchange_strong(expected, english ? kEnglish : kChinese);
}

bool is_english() { return g_language.load(std::memory_order_relaxed) == kEnglish; }

void override_display_language_for_tests(DisplayLanguage language) {
  g_language.store(language == DisplayLanguage::English ? kEnglish : kChinese);
}

const char* pick_text(const char* chinese, const char* english) { return is_english() ? english : chinese; }

// A candidate that fails to read is skipped; an empty list returns nothing.
std::optional<std::string> probe_cjk_font(const std::vector<std::filesystem::path>& candidates) {
  for (const std::filesystem::path& candidate : candidates) {
    if (Result<std::string> bytes = platform::read_whole_file(candidate)) return std::move(bytes).value();
  }
  return std::nullopt;
}

}  // namespace kavro
