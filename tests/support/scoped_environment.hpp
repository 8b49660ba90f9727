#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace kavro::testing_support {

// Sets (or, given nothing, removes) an environment variable for the life of the object, then puts the
// previous value back. Tests run one per process, but the whole suite may also run in one.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* previous = std::getenv(name_.c_str())) previous_ = previous;
    apply(value);
  }
  ~ScopedEnvironmentVariable() { apply(previous_); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  void apply(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> previous_;
};

// PATH with `folder` searched first, for fake system tools.
inline std::string search_path_starting_with(const std::filesystem::path& folder) {
  const char* current = std::getenv("PATH");
  return folder.string() + (current != nullptr ? std::string(":") + current : std::string());
}

}  // namespace kavro::testing_support
