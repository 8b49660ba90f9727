/*
 * Maps each product kind to a fixed row holding its identifier, title and manifest path. entry()
 * indexes the table by the kind's numeric value without checking it, so the rows must stay in the
 * enum's order: row 1 belongs to the kind whose value is 1.
 */
#include "products/catalog.hpp"

namespace kavro {
namespace {

struct ProductEntry {
  const char* identifier;
  const char* title;
  const char* manifest_path;
};

constexpr std::array<ProductEntry, kProductCount> kCatalog = {{
    {"ostrel-portable-cross", "Ostrel Portable Cross", "/ostrel-portable-cross-offline.json"},
    {"orvane_ai_studio", "Orvane AI Studio", "/orvane_ai_studio_online.json"},
    {"orvane_ai_studio_v3", "Orvane AI Studio V3 测试版", "/orvane-ai-studio-v3.json"},
}};

const ProductEntry& entry(ProductKind kind) { return kCatalog[product_index(kind)]; }

}  // namespace

const char* product_identifier(ProductKind kind) { return entry(kind).identifier; }
const char* product_title(ProductKind kind) { return entry(kind).title; }
const char* product_manifest_path(ProductKind kind) { return entry(kind).manifest_path; }

}  // namespace kavro
