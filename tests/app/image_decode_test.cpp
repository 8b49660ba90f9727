/*
 * Checks decode_image against the three embedded images and against bytes that must fail. Each
 * built-in image decodes to its known size with four bytes per pixel, and a few pixels confirm the
 * channel order, alpha and row direction. Truncated, empty or uniform input yields no image.
 */
#include "app/image_decode.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "assets/embedded_assets.hpp"

namespace kavro {
namespace {

TEST(DecodeImage, DecodesTheBuiltInImagesAtTheirSizes) {
  struct Expected {
    std::span<const std::uint8_t> bytes;
    int width;
    int height;
  };
  for (const Expected& image :
       {Expected{embedded_product_photo(), 716, 800}, Expected{embedded_company_follow(), 750, 326},
        Expected{embedded_author_follow(), 1710, 624}}) {
    std::optional<RgbaImage> decoded = decode_image(image.bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, image.width);
    EXPECT_EQ(decoded->height, image.height);
    // Four bytes per pixel (RGBA), so the 716 × 800 photo must give 716 × 800 × 4 = 2,291,200
    // bytes.
    EXPECT_EQ(decoded->pixels.size(), static_cast<std::size_t>(image.width * image.height * 4));
  }
}

TEST(DecodeImage, ReadsBitFieldBmpChannelsAndAlpha) {
  // The photo's corner is transparent; the author image's rows are stored bottom-up in BGRA.
  std::optional<RgbaImage> photo = decode_image(embedded_product_photo());
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->pixels[3], 0);
  std::optional<RgbaImage> author = decode_image(embedded_author_follow());
  ASSERT_TRUE(author);
  EXPECT_EQ(author->pixels[3], 255);
  EXPECT_EQ(author->pixels[0], 220);  // top row starts in the light green of the gradient
  EXPECT_EQ(author->pixels[1], 242);
}

TEST(DecodeImage, RejectsBytesThatDoNotDecode) {
  // Only the first 64 bytes of a valid image are kept, so the data its header promises is cut off.
  std::vector<std::uint8_t> corrupted(embedded_company_follow().begin(),
                                      embedded_company_follow().begin() + 64);
  EXPECT_FALSE(decode_image(corrupted).has_value());
  EXPECT_FALSE(decode_image({}).has_value());
  std::vector<std::uint8_t> noise(4096, 0x5A);
  EXPECT_FALSE(decode_image(noise).has_value());
}

}  // namespace
}  // namespace kavro
