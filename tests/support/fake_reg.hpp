#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/scoped_environment.hpp"
#include "tests/support/shell_script.hpp"
#include "tests/support/temp_folder.hpp"

namespace kavro::testing_support {

// A stand-in for the Windows registry tool: a program "reg" in `folder` that answers "reg query {root} /s"
// with the bytes recorded for that root (nothing for other roots) and logs every call as "a|b|c".
// Put `folder` first on PATH to use it.
class FakeRegTool {
 public:
  explicit FakeRegTool(std::filesystem::path folder) : folder_(std::move(folder)) { write_script(); }

  void set_listing(const std::string& root, std::string bytes) {
    listings_[root] = std::move(bytes);
    write_script();
  }

  // Makes every call take this long before it answers, like a machine with many installed applications.
  void set_delay(std::chrono::milliseconds delay) {
    delay_ = delay;
    write_script();
  }

  // Every call so far, in order, as "query|{root}|/s".
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::string text = read_file(folder_ / "reg-calls.log");
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

 private:
  void write_script() {
    std::string body = "printf '%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" >> " +
                       shell_quote((folder_ / "reg-calls.log").string()) + "\n";
    if (delay_.count() > 0) body += "sleep " + std::to_string(delay_.count() / 1000.0) + "\n";
    body += "case \"$2\" in\n";
    int index = 0;
    for (const auto& [root, bytes] : listings_) {
      std::filesystem::path listing = folder_ / ("reg-listing-" + std::to_string(index++));
      write_file(listing, bytes);
      body += "  " + shell_quote(root) + ") cat " + shell_quote(listing.string()) + " ;;\n";
    }
    body += "esac\n";
    write_shell_script(folder_ / "reg", body);
  }

  std::filesystem::path folder_;
  std::map<std::string, std::string> listings_;
  std::chrono::milliseconds delay_{0};
};

// A folder of fake system tools searched first on PATH, holding a fake "reg", for the life of the object.
class FakeToolsOnPath {
 public:
  FakeRegTool& reg() { return reg_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  TempFolder folder_;
  FakeRegTool reg_{folder_.path()};
  ScopedEnvironmentVariable search_path_{"PATH", search_path_starting_with(folder_.path())};
};

// One key of a "reg query /s" listing as the tool prints it: a blank line, the key, then its string
// values indented, every line ending in CR LF.
inline std::string reg_key_text(std::string_view key,
                                std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string text = "\r\n" + std::string(key) + "\r\n";
  for (const auto& [name, data] : values)
    text += "    " + std::string(name) + "    REG_SZ    " + std::string(data) + "\r\n";
  return text;
}

}  // namespace kavro::testing_support
