#pragma once

#include <cstdint>
#include <span>

namespace kavro {

// The three images built into the executable, byte for byte as encoded.
std::span<const std::uint8_t> embedded_product_photo();   // "orvane": PNG, RGBA, 716 x 800
std::span<const std::uint8_t> embedded_company_follow();  // "quorvi": PNG, RGB, 750 x 326
std::span<const std::uint8_t> embedded_author_follow();   // "zuv": BMP V5, 32 bpp, 1710 x 624

}  // namespace kavro
