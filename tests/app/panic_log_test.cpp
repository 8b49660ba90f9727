/*
 * Tests format_panic_record's text for one report. Through the PanicLogTest fixture it also checks
 * that install_panic_log_hook appends records to kavro_manager/panic.log in a temporary folder
 * while still passing each report to the hook set before it. The fixture puts a recording hook in
 * place first, so the log hook installed after it has a previous hook to forward to, and TearDown
 * restores the saved hook. Reports from tasks arrive on other threads, so tests poll the log file
 * and the recorded list for up to about five seconds.
 */
#include "app/panic_log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

#include "app/panic.hpp"
#include "app/tasks.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro {
namespace {

using namespace std::chrono;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

// Installs the panic log for one test and puts the previous hook back afterwards.
class PanicLogTest : public testing::Test {
 protected:
  void SetUp() override {
    // set_panic_hook returns the hook it replaces, so restoring it in TearDown undoes both the
    // recorder and the log hook installed over it.
    saved_ = set_panic_hook([this](const PanicReport& report) {
      std::lock_guard lock(mutex_);
      forwarded_.push_back(report.text());
    });
    install_panic_log_hook(temp_.path());
  }
  void TearDown() override { set_panic_hook(saved_); }

  std::filesystem::path log_path() const { return temp_ / "kavro_manager" / "panic.log"; }

  TempFolder temp_;
  PanicHook saved_;
  // What reached the previous hook; a task's report arrives on the task's thread, just after the log.
  std::vector<std::string> forwarded() {
    // Returns as soon as anything has arrived rather than waiting for an exact count, so callers
    // check the size themselves.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (!forwarded_.empty()) return forwarded_;
      }
      std::this_thread::sleep_for(10ms);
    }
    return {};
  }

  std::mutex mutex_;
  std::vector<std::string> forwarded_;  // guarded by mutex_
};

TEST(FormatPanicRecord, WritesTheTimeVersionLocationAndMessage) {
  auto time = sys_days(2026y / 3 / 5) + 7h + 8min + 9s + 123ms + 900us;
  PanicReport report{"app/create_app.cpp", 17, 5, "failed to build HTTP client: no TLS"};
  EXPECT_EQ(format_panic_record(time, report),
            "[2026-03-05T07:08:09.123Z] kavro_manager 0.2.32 panicked: panicked at app/create_app.cpp:17:5:\n"
            "failed to build HTTP client: no TLS\n");
  // A time before the epoch (-5 s) is printed as the epoch itself, not as an earlier or negative
  // time.
  EXPECT_EQ(format_panic_record(system_clock::time_point(-5s), report).substr(0, 26),
            "[1970-01-01T00:00:00.000Z]");
}

TEST_F(PanicLogTest, AFatalErrorInATaskAppendsOneRecordAndEndsOnlyThatTask) {
  write_file(log_path(), "earlier record\n");
  spawn_task([] { fatal("disk on fire"); });

  std::string log;
  for (int i = 0; i < 500 && log.find("disk on fire") == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
    log = read_file(log_path());
  }
  std::regex record(
      "earlier record\n"
      "\\[\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z\\] kavro_manager 0\\.2\\.32 panicked: "
      "panicked at .*panic_log_test\\.cpp:\\d+:\\d+:\ndisk on fire\n");
  EXPECT_TRUE(std::regex_match(log, record)) << log;
  EXPECT_EQ(forwarded().size(), 1u);  // and the previous hook still reports it
}

TEST_F(PanicLogTest, CreatesTheFolderAndKeepsEarlierRecords) {
  report_panic({"a.cpp", 1, 2, "first"});
  report_panic({"b.cpp", 3, 4, "second"});
  std::string log = read_file(log_path());
  EXPECT_LT(log.find("a.cpp:1:2:\nfirst\n"), log.find("b.cpp:3:4:\nsecond\n"));
  EXPECT_EQ(forwarded().size(), 2u);
}

TEST_F(PanicLogTest, AnUnwritableFolderStillReachesThePreviousHook) {
  // Without root, mode 0500 on the temporary folder lets it be read and entered but not written,
  // so the kavro_manager folder cannot be created inside it.
  if (::geteuid() == 0) {
    // Root writes anywhere; a file where the folder should be blocks it instead.
    write_file(temp_ / "kavro_manager", "not a folder");
  } else {
    ::chmod(temp_.path().c_str(), 0500);
  }
  report_panic({"c.cpp", 5, 6, "still reported"});
  std::vector<std::string> reports = forwarded();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("still reported"), std::string::npos);
}

TEST_F(PanicLogTest, AStrayExceptionInATaskIsLoggedAtItsBoundary) {
  spawn_task([] { throw std::runtime_error("unexpected"); });
  std::string log;
  for (int i = 0; i < 500 && log.find("unexpected") == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
    log = read_file(log_path());
  }
  EXPECT_NE(log.find("panic_log_test.cpp:"), std::string::npos) << log;
}

}  // namespace
}  // namespace kavro
