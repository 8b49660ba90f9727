/*
 * Tests product launching: cmd_reads_literally screens paths before they reach the command
 * interpreter, the v2 studio folder is opened in an editor found under LOCALAPPDATA or else
 * through "cmd /c code", and the v3 studio is started from the program path in its uninstall
 * entry. The Launch fixture gives each test a temporary root, fake tools on PATH, a redirected
 * LOCALAPPDATA and an unset ProgramFiles. RecordingProgram records the arguments of every run of
 * the executable it creates.
 */
#include "products/launch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "products/command_interpreter.hpp"
#include "products/uninstall_registry.hpp"
#include "tests/support/fake_reg.hpp"

namespace kavro {
namespace {

using testing_support::FakeToolsOnPath;
using testing_support::RecordingProgram;
using testing_support::reg_key_text;
using testing_support::ScopedEnvironmentVariable;
using testing_support::TempFolder;

using Runs = std::vector<std::vector<std::string>>;

TEST(CmdReadsLiterally, RejectsEveryCharacterThatCmdWouldInterpret) {
  EXPECT_TRUE(cmd_reads_literally("D:\\orvane_ai_studio"));
  EXPECT_TRUE(cmd_reads_literally("C:\\Program Files (x86)\\工作室,v2;a=b"));
  // Each of these, including the tab, escape and delete control bytes, makes the path rejected,
  // while spaces, parentheses, commas, semicolons, equals signs and non-ASCII letters pass.
  for (std::string_view special :
       {"&", "|", "<", ">", "^", "%", "!", "\"", "\r", "\n", "\t", "\x1B", "\x7F"}) {
    EXPECT_FALSE(cmd_reads_literally("D:\\a" + std::string(special) + "calc")) << special;
  }
}

// No VS Code anywhere, unless a test puts it there; the places are read when the launch runs.
class Launch : public testing::Test {
 protected:
  TempFolder root;
  FakeToolsOnPath tools;
  // LOCALAPPDATA points into the root, where no editor exists until a test creates one.
  ScopedEnvironmentVariable local_app_data{"LOCALAPPDATA", (root / "local").string()};
  ScopedEnvironmentVariable program_files{"ProgramFiles", std::nullopt};
};

TEST_F(Launch, OpensTheStudioFolderInVsCodeOnABackgroundTask) {
  RecordingProgram code(root / "local" / "Programs" / "Microsoft VS Code" / "Code.exe", root / "code.log");
  // The folder name holds "&", yet it reaches the editor intact as one argument.
  std::filesystem::path studio = root / "D & studio";
  start_launch_v2(studio);
  EXPECT_EQ(code.wait_for_runs(1), (Runs{{studio.string()}}));
}

TEST_F(Launch, FallsBackToTheCodeCommandAndNeverHandsCmdASpecialCharacter) {
  RecordingProgram cmd(tools.folder() / "cmd", root / "cmd.log");
  // Only "my studio" passes cmd_reads_literally, so the interpreter must run once, for that path
  // alone.
  launch_v2(root / "a&calc");
  launch_v2(root / "100%done");
  launch_v2(root / "my studio");
  cmd.wait_for_runs(1);
  // Give a wrongly started interpreter time to show up too.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(cmd.runs(), (Runs{{"/c", "code", (root / "my studio").string()}}));
}

TEST_F(Launch, StartsTheRegisteredV3ProgramWithoutWaitingForTheRegistry) {
  std::filesystem::path program = root / "V3" / "Orvane AI Studio.exe";
  RecordingProgram studio(program, root / "v3.log");
  tools.reg().set_listing(
      kUninstallRoots[0],
      reg_key_text("HKEY_LOCAL_MACHINE\\V3", {{"DisplayName", "Orvane AI Studio V3"},
                                              {"DisplayIcon", "\"" + program.string() + "\",0"}}));
  // The registry answers only after 400 ms, so returning within 300 ms shows the lookup runs off
  // the calling thread.
  tools.reg().set_delay(std::chrono::milliseconds(400));

  auto started = std::chrono::steady_clock::now();
  start_launch_v3();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  // The registered program is started with no arguments.
  EXPECT_EQ(studio.wait_for_runs(1), (Runs{{}}));
}

TEST_F(Launch, DoesNothingWhenTheV3ProgramCannotBeFound) {
  // The only entry lacks a DisplayIcon, so there is no program to start, though all three
  // uninstall roots are still queried.
  tools.reg().set_listing(kUninstallRoots[2],
                          reg_key_text("HKEY_CURRENT_USER\\V3", {{"DisplayName", "Orvane AI Studio V3"}}));
  launch_v3();
  EXPECT_EQ(tools.reg().calls().size(), 3u);
}

}  // namespace
}  // namespace kavro
