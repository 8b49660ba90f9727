/*
 * Turns encoded image bytes into an OpenGL texture. decode_image supplies RGBA pixels, a new
 * texture name is bound and filled, and that name is packed into an ImTextureID together with the
 * pixel size as floats.
 */
#include "app/gl_texture.hpp"

#include <GL/gl.h>

#include "app/image_decode.hpp"

namespace kavro {

std::optional<Texture> upload_texture(std::span<const std::uint8_t> bytes) {
  std::optional<RgbaImage> image = decode_image(bytes);
  if (!image) return std::nullopt;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With alignment 1, GL reads each row directly after the previous one, matching the unpadded
  // decoded buffer.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->pixels.data());
  return Texture{reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)),
                 static_cast<float>(image->width), static_cast<float>(image->height)};
}

}  // namespace kavro
