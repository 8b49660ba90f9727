#include "app/language.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using testing_support::TempFolder;
using testing_support::write_file;

TEST(ProbeCjkFont, ReturnsTheFirstReadableFile) {
  TempFolder folder;
  write_file(folder / "simfang.ttf", "simfang bytes");
  std::vector<std::filesystem::path> probe = {folder / "Deng.ttf", folder / "simhei.ttf",
                                              folder / "simkai.ttf", folder / "simfang.ttf"};
  EXPECT_EQ(probe_cjk_font(probe), "simfang bytes");
}

TEST(ProbeCjkFont, SkipsAFileThatCannotBeRead) {
  TempFolder folder;
  write_file(folder / "Deng.ttf", "locked");
  write_file(folder / "simhei.ttf", "simhei bytes");
  ::chmod((folder / "Deng.ttf").c_str(), 0);
  // A directory in the first place cannot be read as a font either.
  std::filesystem::create_directories(folder / "dir.ttf");
  std::vector<std::filesystem::path> probe = {folder / "dir.ttf", folder / "Deng.ttf", folder / "simhei.ttf"};
  if (::geteuid() == 0) probe.erase(probe.begin() + 1);  // root reads files whatever their mode
  EXPECT_EQ(probe_cjk_font(probe), "simhei bytes");
}

TEST(ProbeCjkFont, FindsNothingWhenNoFileIsReadable) {
  TempFolder folder;
  EXPECT_EQ(probe_cjk_font({folder / "Deng.ttf", folder / "simhei.ttf"}), std::nullopt);
}

TEST(DisplayLanguageDeathTest, IsFixedByTheFirstCallAndReadsChineseUntilThen) {
  // The language is fixed once per process, so each scenario runs in a process of its own.
  EXPECT_EXIT(
      {
        bool chinese_before = !is_english();
        set_display_language(true);
        set_display_language(false);
        std::exit(chinese_before && is_english() && std::string(pick_text("中", "en")) == "en" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        set_display_language(false);
        set_display_language(true);
        std::exit(!is_english() && std::string(pick_text("中", "en")) == "中" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kavro
