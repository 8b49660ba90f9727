/*
 * Scales an image uniformly so that it just fits a square box.
 */
#include "ui/fit_image.hpp"

#include <algorithm>
#include <cmath>

namespace kavro {

ImVec2 fit_image(float width, float height, float box) {
  float by_width = box / width;
  float by_height = box / height;
  // A NaN ratio, which comes from 0/0, falls back to the other side's ratio. For example, 640×320
  // in a 320 box gives min(0.5, 1) = 0.5, which draws 320×160.
  float scale = std::isnan(by_width)    ? by_height
                : std::isnan(by_height) ? by_width
                                        : std::min(by_width, by_height);
  return ImVec2(width * scale, height * scale);
}

}  // namespace kavro
