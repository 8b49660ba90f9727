#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kavro {

// An image as 8-bit RGBA rows, top row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Decodes PNG (8-bit RGB or RGBA) or BMP (including 32 bits per pixel with bit-field masks), recognised from
// the data itself. Nothing when the bytes do not decode.
std::optional<RgbaImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace kavro
