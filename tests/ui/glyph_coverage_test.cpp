// Every character of the program's own texts must be in the fonts' glyph list, or it would render as a
// question mark. This reads the sources themselves, so a new text cannot slip past the list.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/language.hpp"
#include "platform/platform.hpp"
#include "tests/support/headless_imgui.hpp"
#include "ui/fonts.hpp"
#include "ui/glyph_ranges.hpp"
#include "ui/text_styles.hpp"

#ifndef KAVRO_SOURCE_ROOT
#error "KAVRO_SOURCE_ROOT must name the source folder"
#endif

namespace kavro {
namespace {

// Decodes UTF-8 with ImGui's decoder into a set of distinct code points; advancing by at least one
// byte keeps the loop moving even when the decoder reports no length.
std::set<unsigned int> code_points(std::string_view text) {
  std::set<unsigned int> points;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    unsigned int point = 0;
    int length = ImTextCharFromUtf8(&point, at, end);
    at += length > 0 ? length : 1;
    points.insert(point);
  }
  return points;
}

// The contents of the string literals of a C++ source, comments skipped, raw strings included.
std::string string_literals(const std::string& source) {
  std::string literals;
  std::size_t i = 0;
  while (i < source.size()) {
    // A line comment jumps to its newline; with none left, npos is past the end and ends the loop.
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
    } else if (source.compare(i, 2, "/*") == 0) {
      i = source.find("*/", i);
      i = i == std::string::npos ? i : i + 2;
    } else if (source.compare(i, 2, "R\"") == 0) {
      std::size_t open = source.find('(', i);
      // The closing sequence is a parenthesis, the delimiter and a quote: R"x(原始)x" gives the
      // delimiter x and a search for )x".
      std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
      std::size_t end = source.find(close, open);
      literals += source.substr(open + 1, end - open - 1);
      i = end == std::string::npos ? end : end + close.size();
    } else if (source[i] == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(source[i - 1]))) {
      ++i;  // a digit separator, as in 1'000
    } else if (source[i] == '"' || source[i] == '\'') {
      char quote = source[i++];
      while (i < source.size() && source[i] != quote) {
        // A backslash drops itself and the escaped character, so an escaped quote does not end the
        // literal.
        if (source[i] == '\\')
          ++i;
        else
          literals += source[i];
        ++i;
      }
      // Steps over the closing quote.
      ++i;
    } else {
      ++i;
    }
  }
  return literals;
}

// Reads the file as bytes so its UTF-8 text reaches the scanner unchanged.
std::string read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(GlyphCoverage, EveryCharacterOfTheSourcesTextsIsInTheGlyphList) {
  std::set<unsigned int> listed = code_points(program_text_characters());
  const std::filesystem::path root = KAVRO_SOURCE_ROOT;
  int files = 0;
  // Only these source folders are scanned, each recursively, and only the .cpp and .hpp files in
  // them.
  for (const char* folder : {"app", "platform", "products", "pipeline", "selfupdate", "telemetry", "ui"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".hpp") continue;
      ++files;
      for (unsigned int point : code_points(string_literals(read(entry.path())))) {
        // Code points up to 0x7F are not checked against the list.
        if (point > 0x7F && !listed.contains(point)) {
          ADD_FAILURE() << entry.path() << " uses U+" << std::hex << std::uppercase << point
                        << ", which ui/glyph_ranges.cpp does not list";
        }
      }
    }
  }
  // A minimum file count catches a scan that finds nothing, for instance from a wrong source root.
  EXPECT_GT(files, 20);
}

TEST(GlyphCoverage, TheScannerSkipsCommentsAndReadsEveryKindOfLiteral) {
  std::string source =
      "// 注释\n/* 说明 */ auto a = \"中\\\"文\"; auto b = R\"x(原始)x\"; char c = '→'; int d = 1'000;";
  EXPECT_EQ(string_literals(source), "中文原始→");  // escapes are ASCII and left out
}

bool has_glyph(ImFont* font, unsigned int point) {
  return font->FindGlyphNoFallback(static_cast<ImWchar>(point)) != nullptr;
}

TEST(Fonts, WithAChineseFontEveryTextCharacterRendersAtEverySize) {
  std::optional<std::string> cjk = probe_cjk_font(platform::cjk_font_candidates());
  // Skipped rather than failed when the platform's candidates yield no Chinese-capable font.
  if (!cjk) GTEST_SKIP() << "no Chinese-capable font on this machine";
  testing_support::HeadlessImGui imgui;
  install_fonts(cjk);
  std::set<unsigned int> needed = code_points(program_text_characters());
  // Printable ASCII, space through tilde, must be present in every font too.
  for (char c = ' '; c <= '~'; ++c) needed.insert(static_cast<unsigned char>(c));
  for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    for (unsigned int point : needed)
      EXPECT_TRUE(has_glyph(font, point)) << font->GetDebugName() << " lacks U+" << std::hex << point;
  }
  // One font is expected per entry of the proportional and monospace size lists.
  EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.size(), int(kProportionalSizes.size() + kMonospaceSizes.size()));
  // Only the program's own characters are rasterised, so the atlas stays small.
  EXPECT_LE(ImGui::GetIO().Fonts->TexWidth * ImGui::GetIO().Fonts->TexHeight, 4096 * 4096);
  EXPECT_EQ(font_for(11.5f)->FontSize, 11.5f);
  EXPECT_EQ(font_for(13, true)->FontSize, 13.0f);
  // The monospace flag selects a different font object at the same size.
  EXPECT_NE(font_for(13, true), font_for(13));
}

TEST(Fonts, WithoutAChineseFontTheEnglishMarksAreDrawnFromTheDefaultFont) {
  testing_support::HeadlessImGui imgui;
  install_fonts(std::nullopt);
  for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    float cell = font->GetCharAdvance('.');
    ASSERT_TRUE(has_glyph(font, 0x2026));
    // The ellipsis must advance exactly three rounded dot cells; a dot advance of 3.6 would
    // require 12.
    EXPECT_FLOAT_EQ(font->GetCharAdvance(0x2026), 3 * std::round(cell)) << font->GetDebugName();
    EXPECT_TRUE(has_glyph(font, 0x2192));
    EXPECT_TRUE(has_glyph(font, 0x2014));
  }
  EXPECT_EQ(font_for(20)->FontSize, 20.0f);
  EXPECT_EQ(font_for(16)->FontSize, 15.0f);  // the nearest size
}

}  // namespace
}  // namespace kavro
