/*
 * Returns the download base URL, which must be defined at build time.
 */
#include "pipeline/download_server.hpp"

#ifndef KAVRO_DOWNLOAD_BASE_URL
#error "KAVRO_DOWNLOAD_BASE_URL must be set by the build"
#endif

namespace kavro {

std::string download_base_url() { return KAVRO_DOWNLOAD_BASE_URL; }

}  // namespace kavro
