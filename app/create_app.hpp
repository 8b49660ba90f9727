#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/gui_handle.hpp"
#include "app/updater_app.hpp"
#include "ui/frame_io.hpp"

namespace kavro {

// What the window shell lends the application while it is created.
struct ShellServices {
  SharedGui gui;
  // Decodes an image and uploads it as a named texture; nothing when it does not decode.
  std::function<std::optional<Texture>(const char* name, std::span<const std::uint8_t> bytes)> load_texture;
};

// Builds the application inside the shell's creation step, before the first frame: fonts, theme, the
// download client, the shared records, the first background tasks and the textures.
std::unique_ptr<UpdaterApp> create_app(const ShellServices& shell, std::optional<std::string> cjk_font_bytes);

}  // namespace kavro
