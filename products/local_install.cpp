#include "products/local_install.hpp"

namespace kavro {

// Placeholder until the disk and registry detection lands: nothing is installed.
LocalInstall detect_local_install(ProductKind kind) {
  (void)kind;
  return {};
}

}  // namespace kavro
