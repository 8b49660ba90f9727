#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kavro {

enum class InstallStage {
  Preparing = 0,
  Downloading = 1,
  Verifying = 2,
  Assembling = 3,
  Installing = 4,
  Done = 5
};

struct InstallProgress {
  std::uint64_t downloaded_bytes = 0;
  std::uint64_t total_bytes = 0;
  std::uint64_t part_number = 0;  // from 1; 0 before the first part
  std::uint64_t part_count = 0;
  InstallStage stage = InstallStage::Preparing;

  bool operator==(const InstallProgress&) const = default;
};

// The install half of a product's record.
struct InstallIdle {};
struct InstallRunning {
  InstallProgress progress;
};
struct InstallSucceeded {};
struct InstallFailed {
  std::string text;  // the job's whole error chain
};
using InstallState = std::variant<InstallIdle, InstallRunning, InstallSucceeded, InstallFailed>;

// The stage's label in the display language.
const char* stage_label(InstallStage stage);

}  // namespace kavro
