#include "products/launch.hpp"

namespace kavro {

// Placeholders until launching lands.
void start_launch_v2(std::filesystem::path studio_dir) {
  (void)studio_dir;
}
void start_launch_v3() {}

}  // namespace kavro
