/*
 * Turns a job's verified parts into a running installer. finish_package picks a free installer
 * path, joins the parts into it with assemble_parts, hashes the result against the manifest and
 * launches it, reporting a stage before each step. unique_installer_path never hands back a name
 * that already exists in the folder, so nothing there is written over. Each failure comes back as
 * an Error wrapped with the path involved, and the job stops at the first one.
 */
#include "pipeline/installer_assembly.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "app/utf8_path.hpp"
#include "pipeline/drives.hpp"
#include "pipeline/file_digest.hpp"
#include "platform/platform.hpp"

namespace kavro {
namespace {

constexpr std::size_t kWriteBufferSize = 8192;
constexpr std::size_t kReadSize = 65536;
constexpr int kUniqueNameAttempts = 100;

// symlink_status looks at a link itself, so a link whose target is gone still counts as a present
// entry.
bool entry_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// A clock before the epoch gives 0, so the cast to unsigned cannot wrap to a huge number.
std::uint64_t millis_since_epoch() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return millis < 0 ? 0 : static_cast<std::uint64_t>(millis);
}

std::string errno_cause() { return platform::errno_text(errno); }

// Copies one part into the installer; a read or write fault is reported as failing to append the part.
Status append_part(std::FILE* installer, const std::filesystem::path& part,
                   std::array<char, kReadSize>& buffer) {
  platform::UniqueFile input = platform::open_file(part, "rb");
  if (!input) return Error(errno_cause()).wrap("failed to open " + path_to_utf8(part));
  for (;;) {
    std::size_t count = std::fread(buffer.data(), 1, buffer.size(), input.get());
    // The count > 0 test skips a zero-length write on an empty part or when the previous read
    // ended exactly at the end.
    if (count > 0 && std::fwrite(buffer.data(), 1, count, installer) != count) {
      return Error(errno_cause()).wrap("failed to append " + path_to_utf8(part));
    }
    // A short read means end of file or a read fault; ferror tells the two apart.
    if (count < buffer.size()) {
      if (std::ferror(input.get()))
        return Error(errno_cause()).wrap("failed to append " + path_to_utf8(part));
      return {};
    }
  }
}

}  // namespace

// The process id and the current milliseconds make fallback names differ between runs and between
// processes.
Result<std::filesystem::path> unique_installer_path(const std::filesystem::path& dir,
                                                    std::string_view original_file_name) {
  return unique_installer_path(dir, original_file_name, platform::current_process_id(), millis_since_epoch());
}

Result<std::filesystem::path> unique_installer_path(const std::filesystem::path& dir,
                                                    std::string_view original_file_name, std::uint32_t pid,
                                                    std::uint64_t millis) {
  std::string name = sanitize_file_name(original_file_name);
  std::filesystem::path candidate = dir / path_from_utf8(name);
  if (!entry_exists(candidate)) return candidate;

  // Splits at the last dot: "archive.tar.gz" gives stem "archive.tar" and suffix ".gz"; ".bin"
  // gives an empty stem, which becomes "installer". With pid 42 and millis 1000, a taken
  // "setup.exe" is tried next as "setup-42-1000-0.exe".
  std::size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (stem.empty()) stem = "installer";
  std::string suffix = extension.empty() ? "" : "." + extension;
  // Tries n = 0 to 99; if all of them exist, it gives up with an error.
  for (int n = 0; n < kUniqueNameAttempts; ++n) {
    candidate = dir / path_from_utf8(stem + "-" + std::to_string(pid) + "-" + std::to_string(millis) + "-" +
                                     std::to_string(n) + suffix);
    if (!entry_exists(candidate)) return candidate;
  }
  return Error("failed to create a unique installer path for " + name + " in " + path_to_utf8(dir));
}

Status assemble_parts(const std::vector<std::filesystem::path>& parts,
                      const std::filesystem::path& installer) {
  // Checked before the output is opened, so no empty installer file is created.
  if (parts.empty()) return Error("no parts were downloaded to assemble");
  // Declared before the file, so that it outlives the file's final flush on every path.
  std::array<char, kWriteBufferSize> write_buffer{};
  platform::UniqueFile output = platform::open_file(installer, "wb");
  if (!output) return Error(errno_cause()).wrap("failed to create " + path_to_utf8(installer));
  // setvbuf must come before any other I/O on the stream, so it follows the open at once.
  std::setvbuf(output.get(), write_buffer.data(), _IOFBF, write_buffer.size());

  // The 64 KiB read buffer is allocated on the heap and reused for every part.
  auto read_buffer = std::make_unique<std::array<char, kReadSize>>();
  for (const std::filesystem::path& part : parts) {
    // The first part that fails ends the join. UniqueFile closes the output on return, and the
    // partly written file is not removed.
    if (Status appended = append_part(output.get(), part, *read_buffer); !appended) return appended;
  }
  // The explicit flush surfaces write errors that buffering had held back. release() hands the
  // FILE to fclose so the deleter does not close it a second time. If the flush fails, fclose is
  // skipped here and UniqueFile closes the file.
  if (std::fflush(output.get()) != 0 || std::fclose(output.release()) != 0) {
    return Error(errno_cause()).wrap("failed to flush " + path_to_utf8(installer));
  }
  return {};
}

Status launch_installer(const std::filesystem::path& installer) {
  // Gives the permission failure and the start failure the same context.
  auto wrap = [&](Error cause) {
    return std::move(cause).wrap("failed to start installer " + path_to_utf8(installer));
  };
  // A downloaded file is not executable on POSIX until its owner is allowed to run it.
  if (Status executable = platform::make_executable(installer); !executable)
    return wrap(std::move(executable).error());
  // Starts with no arguments, in the installer's own folder.
  Status started = platform::start_detached(installer, {}, {.working_directory = installer.parent_path()});
  if (!started) return wrap(std::move(started).error());
  return {};
}

Result<std::filesystem::path> finish_package(const std::filesystem::path& dir,
                                             const PackageManifest& manifest,
                                             const std::vector<std::filesystem::path>& parts,
                                             std::uint64_t completed, const ProgressReporter& report) {
  const std::uint64_t total = total_download_size(manifest);
  const std::uint64_t count = manifest.part_file_names.size();
  // Every report says the last part of the count, since all parts are done. Example: 3 parts,
  // completed 900 and total 1000 give {900, 1000, 3, 3, stage}.
  auto report_stage = [&](InstallStage stage) { report({completed, total, count, count, stage}); };

  report_stage(InstallStage::Assembling);
  Result<std::filesystem::path> installer = unique_installer_path(dir, manifest.original_file_name);
  if (!installer) return installer;
  if (Status assembled = assemble_parts(parts, *installer); !assembled) return std::move(assembled).error();

  report_stage(InstallStage::Verifying);
  Result<std::string> actual = file_digest_hex(*installer);
  if (!actual) return std::move(actual).error();
  // A mismatch puts both digests in the message. The installer file stays on disk and is not
  // started.
  if (!hashes_match(*actual, manifest.original_hash)) {
    return Error("assembled installer hash mismatch: expected " + manifest.original_hash + ", got " +
                 *actual);
  }

  report_stage(InstallStage::Installing);
  if (Status launched = launch_installer(*installer); !launched) return std::move(launched).error();
  // Done is reported only after the launch succeeds; nothing waits for the installer to finish.
  report_stage(InstallStage::Done);
  return installer;
}

}  // namespace kavro
