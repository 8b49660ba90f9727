/*
 * Checks that fit_image scales an image to fit a square box while keeping its aspect ratio,
 * enlarging images smaller than the box.
 */
#include "ui/fit_image.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

TEST(FitImage, KeepsTheAspectRatioAndEnlargesSmallImages) {
  struct Case {
    float width, height, box, drawn_width, drawn_height;
  };
  // Each expectation is the size times the smaller of box/width and box/height: 716×800 in 160
  // scales by 0.2 to 143.2×160, and 40×20 in 320 scales by 8 to 320×160.
  for (Case c : {Case{716, 800, 160, 143.2f, 160}, Case{750, 326, 320, 320, 139.1f},
                 Case{1710, 624, 320, 320, 116.8f}, Case{40, 20, 320, 320, 160}}) {
    ImVec2 drawn = fit_image(c.width, c.height, c.box);
    EXPECT_NEAR(drawn.x, c.drawn_width, 0.05f) << c.width << "x" << c.height;
    EXPECT_NEAR(drawn.y, c.drawn_height, 0.05f) << c.width << "x" << c.height;
  }
}

TEST(FitImage, UsesTheOtherQuotientWhenOneIsNotANumber) {
  // 0/0 is not a number; the height's quotient decides.
  ImVec2 drawn = fit_image(0, 50, 0);
  EXPECT_FALSE(std::isnan(drawn.y));
  EXPECT_EQ(drawn.y, 0);
}

}  // namespace
}  // namespace kavro
