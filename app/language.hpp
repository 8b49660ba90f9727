#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

enum class DisplayLanguage { Chinese, English };

// Fixes the display language for the rest of the run; only the first call counts.
void set_display_language(bool english);

// True only when the language was fixed as English; an unset language reads as Chinese.
bool is_english();

// The member of a Chinese/English pair for the display language. Returns one of its arguments.
const char* pick_text(const char* chinese, const char* english);

// Tests only: replaces the language fixed for the run, so that both languages can be checked in one process.
void override_display_language_for_tests(DisplayLanguage language);

// Reads each font file in order and returns the first one that could be read whole.
std::optional<std::string> probe_cjk_font(const std::vector<std::filesystem::path>& candidates);

}  // namespace kavro
