#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/create_app.hpp"
#include "app/image_decode.hpp"

namespace kavro {

struct WindowOptions {
  std::string title;
  int width = 1280;
  int height = 720;
  int min_width = 1050;
  int min_height = 600;
  RgbaImage icon;
};

using AppFactory = std::function<std::unique_ptr<UpdaterApp>(const ShellServices&)>;

// Opens the window, builds the application in it and runs the frame loop until the window is closed.
// Returns 0, or a failure status when the window system cannot be used.
int run_window(const WindowOptions& options, const AppFactory& create);

}  // namespace kavro
