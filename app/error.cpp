/*
 * Joins the chain outermost first, for example ["download", "timeout"] gives "download: timeout".
 */
#include "app/error.hpp"

namespace kavro {

std::string Error::text() const {
  std::string joined;
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    if (i > 0) joined += ": ";
    joined += messages_[i];
  }
  return joined;
}

}  // namespace kavro
