/*
 * Gives each test a scratch folder and small whole-file helpers for reading and writing it.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace kavro::testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    // Two random numbers make the name, so parallel test processes are unlikely to collide.
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("kavro-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // Errors are collected rather than thrown, so destruction never throws; owner rights are
    // restored on the top folder first so removal can enter it.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  // Parent folders are created and any old content truncated, so the file holds exactly the bytes
  // given.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace kavro::testing_support
