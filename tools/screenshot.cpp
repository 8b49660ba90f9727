// Renders one frame of the window for a chosen situation, language and size into a PNG, so that the
// layout can be looked at without clicking through the running program. Needs a display (Xvfb will do):
//   kavro_screenshot --scenario running --lang zh --size 1280x720 --out running.png
//     [--font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc] [--hover 400,300] [--wheel -5]
//     [--without author]

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/gl_texture.hpp"
#include "app/language.hpp"
#include "assets/embedded_assets.hpp"
#include "platform/platform.hpp"
#include "tools/screenshot_scenarios.hpp"
#include "ui/fonts.hpp"
#include "ui/layout.hpp"

namespace {

// Command-line choices, holding the values used when a flag is absent; parse fills them from
// flag/value pairs.
struct Options {
  std::string scenario = "startup";
  // Only "--lang en" sets this; any other value keeps it false.
  bool english = false;
  int width = 1280;
  int height = 720;
  std::string out = "screenshot.png";
  std::optional<std::string> font;
  // Window coordinates for the mouse. When unset, the mouse is placed off-screen, so nothing is
  // hovered.
  std::optional<ImVec2> hover;
  std::vector<std::string> without;  // images left out, as if they had not decoded
  // Wheel steps fed to ImGui in a single frame; for example, -5 is five notches at once.
  float wheel = 0;
};

// Prints the flags and the scenario names in the map's sorted order. It returns 2, so usage errors
// differ from the exit code 1 of runtime failures.
int usage() {
  std::fprintf(
      stderr,
      "usage: kavro_screenshot --scenario NAME --lang zh|en --size WxH --out FILE.png\n"
      "                        [--font FILE] [--hover X,Y] [--wheel STEPS] [--without photo|company|author]\n"
      "scenarios:");
  for (const std::string& name : kavro::tools::scenario_names()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

// Reads the arguments as key/value pairs starting at index 1. An unknown key, a malformed --size
// or --hover, or a key without a value yields nothing. Repeated keys overwrite earlier ones,
// except --without, which accumulates.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    std::string value = argv[i + 1];
    if (key == "--scenario") {
      options.scenario = value;
    } else if (key == "--lang") {
      options.english = value == "en";
    } else if (key == "--size") {
      if (std::sscanf(value.c_str(), "%dx%d", &options.width, &options.height) != 2) return std::nullopt;
    } else if (key == "--out") {
      options.out = value;
    } else if (key == "--font") {
      options.font = value;
    } else if (key == "--hover") {
      float x = 0;
      float y = 0;
      if (std::sscanf(value.c_str(), "%f,%f", &x, &y) != 2) return std::nullopt;
      options.hover = ImVec2(x, y);
    } else if (key == "--without") {
      options.without.push_back(value);
    } else if (key == "--wheel") {
      // strtof yields 0 for text that is not a number, so a bad value means no scrolling rather
      // than an error.
      options.wheel = std::strtof(value.c_str(), nullptr);
    } else {
      return std::nullopt;
    }
  }
  // With an even argc the last key has no value and the loop stopped before it; for example, "prog
  // --out" has argc 2 and is rejected here.
  if (argc % 2 != 1) return std::nullopt;
  return options;
}

// Reads the finished frame from the back buffer, which main leaves unswapped, and writes it as an
// 8-bit RGBA PNG.
bool write_png(const std::string& path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
  // Alignment 1 keeps rows packed at exactly width*4 bytes, for example 5120 for a width of 1280,
  // which matches the stride given to stbi.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows start at the bottom.
  std::vector<unsigned char> flipped(pixels.size());
  std::size_t row = static_cast<std::size_t>(width) * 4;
  // Output row y takes input row height-1-y; with a height of 720, the first row written is
  // OpenGL's row 719.
  for (int y = 0; y < height; ++y) std::copy_n(&pixels[(height - 1 - y) * row], row, &flipped[y * row]);
  return stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) != 0;
}

}  // namespace

// Parses the options and builds the scenario's inputs, then creates a fixed-size window with a GL
// 3.0 context. It renders six frames and saves the last one, writing the PNG before teardown while
// the context still exists.
int main(int argc, char** argv) {
  std::optional<Options> options = parse(argc, argv);
  if (!options) return usage();
  // The language first: the card views take their texts in it.
  kavro::set_display_language(options->english);
  std::optional<kavro::FrameInputs> inputs = kavro::tools::scenario_inputs(options->scenario);
  // An unknown scenario name gets the same usage text and exit code as bad flags.
  if (!inputs) return usage();
  std::optional<std::string> font;
  // The font file is read before any window exists, so a missing file ends the run with the
  // platform's error text and exit code 1.
  if (options->font) {
    kavro::Result<std::string> bytes = kavro::platform::read_whole_file(*options->font);
    if (!bytes) {
      std::fprintf(stderr, "%s\n", bytes.error().text().c_str());
      return 1;
    }
    font = std::move(bytes).value();
  }

  if (glfwInit() != GLFW_TRUE) return 1;
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow* window =
      glfwCreateWindow(options->width, options->height, "kavro_screenshot", nullptr, nullptr);
  if (window == nullptr) return 1;
  glfwMakeContextCurrent(window);

  ImGui::CreateContext();
  // No imgui.ini is read or written, so saved window state from earlier runs cannot change the
  // picture.
  ImGui::GetIO().IniFilename = nullptr;
  // false: the backend installs no GLFW input callbacks, and the mouse position and wheel are
  // written into io by hand each frame.
  ImGui_ImplGlfw_InitForOpenGL(window, false);
  // GLSL 1.30 is the shader version that goes with the OpenGL 3.0 context requested above.
  ImGui_ImplOpenGL3_Init("#version 130");
  kavro::install_fonts(font);
  kavro::apply_theme();
  // True when the name was not given with --without. The uploads that follow need the current GL
  // context, so they come after window creation.
  auto wanted = [&options](const std::string& name) {
    return std::find(options->without.begin(), options->without.end(), name) == options->without.end();
  };
  if (wanted("photo")) inputs->photo = kavro::upload_texture(kavro::embedded_product_photo());
  if (wanted("company")) inputs->banner = kavro::upload_texture(kavro::embedded_company_follow());
  if (wanted("author")) inputs->follow_code = kavro::upload_texture(kavro::embedded_author_follow());

  // A few frames let ImGui settle sizes, hover states, scrolling and tooltips.
  int width = 0;
  int height = 0;
  for (int frame = 0; frame < 6; ++frame) {
    glfwPollEvents();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the backends' NewFrame, so this value is the one ImGui::NewFrame sees. -FLT_MAX is
    // ImGui's "no mouse" position.
    io.MousePos = options->hover.value_or(ImVec2(-FLT_MAX, -FLT_MAX));
    // The wheel goes in on frame 2 only, so it scrolls once rather than in every frame.
    io.MouseWheel = frame == 2 ? options->wheel : 0.0f;
    ImGui::NewFrame();
    kavro::FrameRequests requests;
    kavro::layout_window(*inputs, requests);
    ImGui::Render();
    // The framebuffer size is what gets read back; it can differ from the window size on scaled
    // displays.
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(237 / 255.0f, 243 / 255.0f, 236 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The last frame is not swapped, so the back buffer still holds it for write_png.
    if (frame < 5) glfwSwapBuffers(window);
  }
  bool written = write_png(options->out, width, height);

  // Teardown runs in the reverse order of setup whether or not the write worked; a failed write is
  // reported only afterwards.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  if (!written) {
    std::fprintf(stderr, "failed to write %s\n", options->out.c_str());
    return 1;
  }
  return 0;
}
