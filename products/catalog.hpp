#pragma once

#include <array>
#include <cstddef>

namespace kavro {

// The three products the manager looks after. The order is the product's slot in the product table and
// the order of the cards.
enum class ProductKind : std::size_t { PortableCross = 0, Studio = 1, StudioV3 = 2 };

inline constexpr std::size_t kProductCount = 3;
inline constexpr std::array<ProductKind, kProductCount> kAllProducts = {
    ProductKind::PortableCross, ProductKind::Studio, ProductKind::StudioV3};

constexpr std::size_t product_index(ProductKind kind) { return static_cast<std::size_t>(kind); }

// Folder-safe identifier, e.g. "orvane_ai_studio".
const char* product_identifier(ProductKind kind);

// Card heading and the "product" of usage events; the same in both languages.
const char* product_title(ProductKind kind);

// Path of the product's manifest below the download server's base address.
const char* product_manifest_path(ProductKind kind);

}  // namespace kavro
