// The native window: GLFW with an OpenGL 3 renderer under Dear ImGui, and the frame loop that only draws
// when something changed.

#include "app/window_shell.hpp"

#include "app/gl_texture.hpp"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace kavro {
namespace {

// After input ImGui needs a couple of frames to settle hover and press states.
constexpr int kSettleFrames = 3;
constexpr auto kMinFrameTime = std::chrono::milliseconds(16);

class GlfwGui final : public GuiHandle {
 public:
  void request_redraw() override {
    pending_.store(true);
    glfwPostEmptyEvent();
  }
  bool take_pending() { return pending_.exchange(false); }

 private:
  std::atomic<bool> pending_{false};
};

class GlfwSession {
 public:
  GlfwSession() : ok_(glfwInit() == GLFW_TRUE) {}
  ~GlfwSession() {
    if (ok_) glfwTerminate();
  }
  GlfwSession(const GlfwSession&) = delete;
  GlfwSession& operator=(const GlfwSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace

int run_window(const WindowOptions& options, const AppFactory& create) {
  glfwSetErrorCallback([](int code, const char* description) {
    std::fprintf(stderr, "window system error %d: %s\n", code, description);
  });
  GlfwSession session;
  if (!session.ok()) return 1;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.title.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.title.c_str());
  GLFWwindow* window =
      glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (window == nullptr) return 1;
  glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  GLFWimage icon{options.icon.width, options.icon.height,
                 const_cast<unsigned char*>(options.icon.pixels.data())};
  glfwSetWindowIcon(window, 1, &icon);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing is remembered between runs
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init("#version 130");

  auto gui = std::make_shared<GlfwGui>();
  ShellServices services{
      gui, [](const char*, std::span<const std::uint8_t> bytes) { return upload_texture(bytes); }};
  std::unique_ptr<UpdaterApp> app = create(services);

  int settle = kSettleFrames;
  while (!glfwWindowShouldClose(window)) {
    auto frame_start = std::chrono::steady_clock::now();
    bool requested = gui->take_pending();
    if (!requested && settle == 0) {
      glfwWaitEvents();  // input, or a task's redraw request
      settle = kSettleFrames;
    } else {
      glfwPollEvents();
    }
    if (settle > 0) --settle;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    app->update();
    ImGui::Render();
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(237 / 255.0f, 243 / 255.0f, 236 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glfwSwapBuffers(window);

    // Without vertical sync (a virtual display) continuous redraws would spin the processor.
    auto elapsed = std::chrono::steady_clock::now() - frame_start;
    if (elapsed < kMinFrameTime) std::this_thread::sleep_for(kMinFrameTime - elapsed);
  }

  // Background tasks may still hold the records; they keep them alive and end with the process.
  app.reset();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  return 0;
}

}  // namespace kavro
