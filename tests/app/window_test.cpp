// Starts the real manager on the X display (a virtual one in CI) and inspects its window from outside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/language.hpp"
#include "platform/platform.hpp"
#include "tests/support/temp_folder.hpp"

// Last: Xlib defines macros (Status, None, Bool) that clash with ordinary names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kavro {
namespace {

using namespace std::chrono_literals;
using testing_support::TempFolder;

std::string window_title(Display* display, Window window) {
  Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

std::optional<Window> find_window(Display* display, Window parent, const std::string& title) {
  Window root = 0;
  Window parent_return = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &parent_return, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (window_title(display, children[i]) == title) {
      found = children[i];
    } else {
      found = find_window(display, children[i], title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Processor time the process has used so far, in clock ticks.
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// The folders that hold the Chinese-capable fonts this machine has.
std::vector<std::filesystem::path> cjk_font_folders() {
  std::vector<std::filesystem::path> folders;
  for (const std::filesystem::path& font : platform::cjk_font_candidates()) {
    if (std::filesystem::is_directory(font.parent_path())) folders.push_back(font.parent_path());
  }
  return folders;
}

class ManagerWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }

  // Starts the manager; with `hide_cjk_fonts` it runs in a mount namespace of its own in which the
  // Chinese-capable fonts' folders are empty, as on a machine without them.
  void start_manager(bool hide_cjk_fonts = false) {
    std::string command = "exec '" + std::string(KAVRO_MANAGER_PATH) + "'";
    if (hide_cjk_fonts) {
      std::filesystem::create_directories(temp_ / "empty");
      std::string mounts;
      for (const std::filesystem::path& folder : cjk_font_folders()) {
        mounts += "mount --bind '" + (temp_ / "empty").string() + "' '" + folder.string() + "' && ";
      }
      command = "exec unshare -m --propagation private sh -c \"" + mounts + command + "\"";
    }
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      // Keep the run's files in the test's folder and its network requests off the real internet.
      ::setenv("TMPDIR", temp_.path().c_str(), 1);
      ::setenv("https_proxy", "http://127.0.0.1:9", 1);
      ::setenv("ORVANE_AI_STUDIO_TELEMETRY", "off", 1);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      std::_Exit(127);
    }
  }

  // Waits for the manager's window, whose title follows the language it chose from the fonts it found.
  void wait_for_window(const std::string& title) {
    expected_title_ = title;
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < deadline;) {
      if (std::optional<Window> found = find_window(display_, DefaultRootWindow(display_), title)) {
        window_ = *found;
        return;
      }
      std::this_thread::sleep_for(100ms);
    }
  }

  void start_with_this_machines_fonts() {
    start_manager();
    bool has_cjk_font = probe_cjk_font(platform::cjk_font_candidates()).has_value();
    wait_for_window(has_cjk_font ? "Orvane AI Studio 升级管理器" : "Orvane AI Studio Update Manager");
  }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  TempFolder temp_;
  Display* display_ = nullptr;
  pid_t pid_ = -1;
  Window window_ = 0;
  std::string expected_title_;
};

TEST_F(ManagerWindowTest, OpensAtItsSizeAndCannotShrinkBelowTheMinimum) {
  start_with_this_machines_fonts();
  ASSERT_NE(window_, 0u) << "no window titled " << expected_title_;
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window_, &attributes);
  EXPECT_EQ(attributes.width, 1280);
  EXPECT_EQ(attributes.height, 720);

  // The window system learns the limits just after the window appears, so give it a moment.
  XSizeHints hints{};
  long supplied = 0;
  for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
    if (XGetWMNormalHints(display_, window_, &hints, &supplied) && (hints.flags & PMinSize)) break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 1050);
  EXPECT_EQ(hints.min_height, 600);
  EXPECT_FALSE(hints.flags & PMaxSize);
}

TEST_F(ManagerWindowTest, IdlesWithoutRedrawingAndClosesCleanly) {
  start_with_this_machines_fonts();
  ASSERT_NE(window_, 0u) << "no window titled " << expected_title_;
  // Give the start-up checks time to end; afterwards nothing moves, so nothing should be drawn.
  std::this_thread::sleep_for(4s);
  long before = cpu_ticks(pid_);
  std::this_thread::sleep_for(3s);
  long used = cpu_ticks(pid_) - before;
  EXPECT_LT(used, 15) << "the idle window used " << used << " ticks in 3 s";

  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window_;
  close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  XSendEvent(display_, window_, False, NoEventMask, &close);
  XFlush(display_);

  int status = -1;
  for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(WIFEXITED(status)) << "the manager did not end when its window was closed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  pid_ = -1;
}

}  // namespace
}  // namespace kavro

namespace kavro {
namespace {

TEST_F(ManagerWindowTest, SpeaksEnglishOnAMachineWithoutAChineseFont) {
  if (::geteuid() != 0 || std::system("unshare -m --propagation private true 2>/dev/null") != 0) {
    GTEST_SKIP() << "hiding the fonts needs a mount namespace";
  }
  start_manager(/*hide_cjk_fonts=*/true);
  wait_for_window("Orvane AI Studio Update Manager");
  EXPECT_NE(window_, 0u) << "no window with the English title";
}

TEST_F(ManagerWindowTest, SpeaksChineseWhenAChineseFontIsReadable) {
  if (!probe_cjk_font(platform::cjk_font_candidates())) GTEST_SKIP() << "no Chinese-capable font here";
  start_manager();
  wait_for_window("Orvane AI Studio 升级管理器");
  EXPECT_NE(window_, 0u) << "no window with the Chinese title";
}

}  // namespace
}  // namespace kavro
