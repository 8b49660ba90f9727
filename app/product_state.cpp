/*
 * Creates the shared table and stamps each record with the kind matching its index.
 */
#include "app/product_state.hpp"

namespace kavro {

SharedProductTable make_product_table() {
  auto table = std::make_shared<ProductTable>();
  for (ProductKind kind : kAllProducts) table->products[product_index(kind)].kind = kind;
  return table;
}

}  // namespace kavro
