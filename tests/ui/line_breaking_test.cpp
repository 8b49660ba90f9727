#include "ui/line_breaking.hpp"

#include <gtest/gtest.h>

#include "tests/support/headless_imgui.hpp"
#include "ui/fonts.hpp"
#include "ui/text_styles.hpp"

namespace kavro {
namespace {

using Lines = std::vector<std::string_view>;

// The default monospace font: every character, Chinese ones included (drawn as the fallback glyph), takes
// one cell, so widths are counted in cells.
class LineBreakingTest : public testing::Test {
 protected:
  LineBreakingTest() {
    install_fonts(std::nullopt);
    font_ = font_for(13, true);
    cell_ = font_->GetCharAdvance('a');
  }

  Lines wrap(std::string_view text, int cells) { return wrap_lines(*font_, text, cells * cell_); }

  testing_support::HeadlessImGui imgui_;
  ImFont* font_ = nullptr;
  float cell_ = 0;
};

TEST_F(LineBreakingTest, BreaksAfterSpacesAndDropsThem) {
  EXPECT_EQ(wrap("alpha beta gamma", 11), (Lines{"alpha beta", "gamma"}));
  EXPECT_EQ(wrap("alpha beta gamma", 40), (Lines{"alpha beta gamma"}));
  EXPECT_EQ(wrap("one\ntwo", 40), (Lines{"one", "two"}));
}

TEST_F(LineBreakingTest, BreaksBetweenChineseCharactersButNotBeforeClosingPunctuation) {
  EXPECT_EQ(wrap("一二三四五六七", 5), (Lines{"一二三四五", "六七"}));
  EXPECT_EQ(wrap("一二三四五，六七", 5), (Lines{"一二三四", "五，六七"}));
  EXPECT_EQ(wrap("Orvane AI Studio 系列软件", 18), (Lines{"Orvane AI Studio 系", "列软件"}));
}

TEST_F(LineBreakingTest, CutsWhatCannotBreakAndPrefersPathSeparators) {
  EXPECT_EQ(wrap("abcdefghij", 5), (Lines{"abcde", "fghij"}));
  EXPECT_EQ(wrap("/tmp/some/folder", 10), (Lines{"/tmp/some/", "folder"}));
  EXPECT_EQ(wrap("abc", 0), (Lines{"a", "b", "c"}));  // at least one character per line
}

}  // namespace
}  // namespace kavro
