#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/error.hpp"
#include "pipeline/http_client.hpp"

namespace kavro {

enum class TempFileMode { Append, Truncate };

// Streams the rest of a response body into `temp` (64 KiB reads through an 8 KiB write buffer), calling
// `on_piece` with each piece's size, then renames `temp` to `destination`, replacing it. On any failure
// `temp` keeps what was written, so a later attempt can resume it.
Status save_body(HttpResponse& response, const std::string& url, const std::filesystem::path& temp,
                 TempFileMode mode, const std::filesystem::path& destination,
                 const std::function<void(std::uint64_t)>& on_piece);

// The same, calling `on_opened` once `temp` is open and before the first read, so that a resumed download
// can report the bytes it keeps only when it really keeps them.
Status save_body(HttpResponse& response, const std::string& url, const std::filesystem::path& temp,
                 TempFileMode mode, const std::filesystem::path& destination,
                 const std::function<void()>& on_opened, const std::function<void(std::uint64_t)>& on_piece);

}  // namespace kavro
