/*
 * Checks that make_product_table fills its slots in catalog order and that each product kind maps
 * back to its slot and to its identifier, title and manifest path.
 */
#include "products/catalog.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/product_state.hpp"

namespace kavro {
namespace {

TEST(Catalog, ListsTheThreeProductsInSlotOrder) {
  SharedProductTable table = make_product_table();
  const char* identifiers[] = {"ostrel-portable-cross", "orvane_ai_studio", "orvane_ai_studio_v3"};
  const char* titles[] = {"Ostrel Portable Cross", "Orvane AI Studio", "Orvane AI Studio V3 测试版"};
  const char* manifests[] = {"/ostrel-portable-cross-offline.json", "/orvane_ai_studio_online.json",
                             "/orvane-ai-studio-v3.json"};
  // Index i is both the table slot and the row in the three expected arrays, so a reordered
  // catalog fails here.
  for (std::size_t i = 0; i < kProductCount; ++i) {
    ProductKind kind = table->products[i].kind;
    EXPECT_EQ(product_index(kind), i);
    EXPECT_EQ(std::string(product_identifier(kind)), identifiers[i]);
    EXPECT_EQ(std::string(product_title(kind)), titles[i]);
    EXPECT_EQ(std::string(product_manifest_path(kind)), manifests[i]);
  }
}

}  // namespace
}  // namespace kavro
