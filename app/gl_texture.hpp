#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ui/frame_io.hpp"

namespace kavro {

// Decodes a PNG or BMP and uploads it as an OpenGL texture with linear filtering, edges clamped and no
// mipmaps. Nothing when the image does not decode. Needs a current OpenGL context.
std::optional<Texture> upload_texture(std::span<const std::uint8_t> bytes);

}  // namespace kavro
