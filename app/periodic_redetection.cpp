#include "app/periodic_redetection.hpp"

namespace kavro {

void start_periodic_redetection(SharedProductTable products, SharedGui gui) {
  (void)products, (void)gui;  // Lands with the background tasks.
}

}  // namespace kavro
