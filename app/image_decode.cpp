/*
 * Wraps stb_image. Four channels are forced, and the result is copied into an owned vector of
 * width*height*4 bytes before the stb buffer is freed.
 */
#include "app/image_decode.hpp"

#include <stb_image.h>

#include <limits>

namespace kavro {

std::optional<RgbaImage> decode_image(std::span<const std::uint8_t> bytes) {
  // stb takes the length as int, so empty input or input over INT_MAX is refused before the call.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  int width = 0;
  int height = 0;
  int channels_in_file = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                          &channels_in_file, STBI_rgb_alpha);
  if (pixels == nullptr) return std::nullopt;
  RgbaImage image{width, height, {}};
  image.pixels.assign(pixels,
                      pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace kavro
