/*
 * Checks the cache-folder helpers that run before a download. prepare_cache_directory builds one
 * folder per product and version under kavro_manager, and reuses it when asked again.
 * required_free_space turns a download size into the space demanded. insufficient_space_message
 * and ensure_free_space turn a shortfall into a refusal in the display language, so those tests
 * set the language before comparing text.
 */
#include "pipeline/cache_directory.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "app/language.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using testing_support::TempFolder;
using testing_support::write_file;

TEST(PrepareCacheDirectory, MakesOneFolderPerProductVersion) {
  TempFolder root;
  Result<std::filesystem::path> dir = prepare_cache_directory(root.path(), ProductKind::Studio, {{3, 1}});
  ASSERT_TRUE(dir.ok()) << dir.error().text();
  // The two-component version {3, 1} appears with three components, 3.1.0, in the folder name.
  EXPECT_EQ(*dir, root / "kavro_manager" / "orvane_ai_studio-3.1.0");
  EXPECT_TRUE(std::filesystem::is_directory(*dir));
  EXPECT_EQ(*prepare_cache_directory(root.path(), ProductKind::Studio, {{3, 1}}), *dir);  // reused
  EXPECT_NE(*prepare_cache_directory(root.path(), ProductKind::Studio, {{3, 2}}), *dir);
}

TEST(PrepareCacheDirectory, NamesTheFolderItCannotCreate) {
  TempFolder root;
  // A plain file sitting where the parent folder belongs makes folder creation fail, so the error
  // text can be checked.
  write_file(root / "kavro_manager", "a file where the folder should be");
  Result<std::filesystem::path> dir =
      prepare_cache_directory(root.path(), ProductKind::PortableCross, {{1, 4}});
  ASSERT_FALSE(dir.ok());
  EXPECT_EQ(dir.error().outermost(), "failed to create cache directory " +
                                         (root / "kavro_manager" / "ostrel-portable-cross-1.4.0").string());
}

TEST(RequiredFreeSpace, DoublesAndSaturates) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(required_free_space(0), 0u);
  EXPECT_EQ(required_free_space(6'000'000'000), 12'000'000'000u);
  // Doubling kMax / 2 + 1 would wrap past kMax, so the result is clamped at kMax instead.
  EXPECT_EQ(required_free_space(kMax / 2 + 1), kMax);
}

TEST(InsufficientSpaceMessage, GivesBothFiguresInTheDisplayLanguage) {
  override_display_language_for_tests(DisplayLanguage::English);
  // The figures are in units of 1024^3 bytes, rounded to two places: 5,000,000,000 / 1,073,741,824
  // ≈ 4.66 and 12,000,000,000 / 1,073,741,824 ≈ 11.18.
  EXPECT_EQ(insufficient_space_message("D:\\", 5'000'000'000, 12'000'000'000),
            "Download drive D:\\ has only 4.66 GB free, not enough to finish the download (about 11.18 GB "
            "required)");
  override_display_language_for_tests(DisplayLanguage::Chinese);
  EXPECT_EQ(insufficient_space_message("D:\\", 5'000'000'000, 12'000'000'000),
            "下载盘 D:\\ 剩余空间 4.66GB，不足以完成下载（需要约 11.18GB）");
}

TEST(EnsureFreeSpace, PassesWhatFitsAndRefusesWhatDoesNot) {
  TempFolder root;
  EXPECT_TRUE(ensure_free_space(root.path(), 0).ok());
  EXPECT_TRUE(ensure_free_space(root.path(), 1).ok());
  override_display_language_for_tests(DisplayLanguage::English);
  // No drive can have the uint64 maximum free, so this is refused on any machine. Only the start
  // of the message is matched, because the free figure differs per machine.
  Status refused = ensure_free_space(root.path(), std::numeric_limits<std::uint64_t>::max());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text().rfind("Download drive ", 0), 0u) << refused.error().text();
}

}  // namespace
}  // namespace kavro
