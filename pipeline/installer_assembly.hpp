#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/error.hpp"
#include "pipeline/install_progress.hpp"
#include "pipeline/package_manifest.hpp"

namespace kavro {

// The sanitized installer name in `dir`, or, when that is taken, "{stem}-{pid}-{millis}-{n}{ext}" for the
// first free n below 100, so an earlier installer is never overwritten.
Result<std::filesystem::path> unique_installer_path(const std::filesystem::path& dir,
                                                    std::string_view original_file_name);

// The same, with the process id and clock given.
Result<std::filesystem::path> unique_installer_path(const std::filesystem::path& dir,
                                                    std::string_view original_file_name, std::uint32_t pid,
                                                    std::uint64_t millis);

// Joins the parts, in order and unchanged, into the installer through an 8 KiB write buffer.
Status assemble_parts(const std::vector<std::filesystem::path>& parts,
                      const std::filesystem::path& installer);

// Starts the installer detached, in its own folder, without waiting for it.
Status launch_installer(const std::filesystem::path& installer);

// The last steps of a job once every part is verified: join, verify the installer, start it. Reports
// Assembling, Verifying, Installing and Done with `completed` bytes. Returns the installer's path.
Result<std::filesystem::path> finish_package(const std::filesystem::path& dir,
                                             const PackageManifest& manifest,
                                             const std::vector<std::filesystem::path>& parts,
                                             std::uint64_t completed, const ProgressReporter& report);

}  // namespace kavro
