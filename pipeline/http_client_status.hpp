#pragma once

#include <optional>
#include <string_view>

#include "app/error.hpp"

namespace kavro {

// For a status from 400 to 599, the error that names it and the URL that answered, for example
// "HTTP status client error (404 Not Found) for url (https://host/file)"; nothing for any other status.
std::optional<Error> http_status_error(long status, std::string_view url);

}  // namespace kavro
