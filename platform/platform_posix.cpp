// POSIX implementation of the platform layer: what the manager needs of Linux to build, run and be tested
// on the development machines.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "app/utf8.hpp"
#include "platform/platform.hpp"

// Declared so that posix_spawnp can hand each child the manager's whole environment unchanged.
extern char** environ;

namespace kavro::platform {
namespace {

// Turns an errno-style code into an Error carrying the standard message. The posix_spawn functions
// return their code instead of setting errno, so callers pass either rc or errno as fits.
Error system_error(int code) { return Error(std::generic_category().message(code)); }

// Owns the argument vector in the form posix_spawn wants it.
class ArgumentVector {
 public:
  // argv[0] is the program path, followed by args. pointers_ point into the strings of storage_,
  // so they are taken only after storage_ is complete; growing storage_ later could move those
  // strings. The final nullptr ends the vector, as exec requires.
  ArgumentVector(const std::filesystem::path& program, const std::vector<std::string>& args) {
    storage_.push_back(program.string());
    storage_.insert(storage_.end(), args.begin(), args.end());
    for (std::string& arg : storage_) pointers_.push_back(arg.data());
    pointers_.push_back(nullptr);
  }
  // The array is valid only while this object lives, so the object must outlive the posix_spawnp
  // call that reads it.
  char* const* get() { return pointers_.data(); }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// Initialises the file actions on construction and destroys them on destruction. Copying is
// deleted so the same object is never destroyed twice.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Holds spawn attributes with the same lifetime rule as FileActions: init on construction, destroy
// on destruction, no copies.
class SpawnAttributes {
 public:
  SpawnAttributes() { posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Owns one file descriptor and closes it on destruction or reset; -1 means no descriptor is held.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    // Setting -1 after closing makes a second reset, or the destructor, a no-op instead of closing
    // a number that may since have been reused.
    fd_ = -1;
  }

 private:
  int fd_;
};

// Blocks until the child ends and retries when a signal interrupts waitpid. Any other failure ends
// the wait, and the status stays 0 if waitpid never wrote it.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

Status add_working_directory(FileActions& actions, const ProcessOptions& options) {
  // With no working directory requested, the child keeps the manager's current folder.
  if (!options.working_directory) return {};
  // Records a chdir that the child performs before the program starts; a nonzero return is an
  // error code and is reported as one.
  int rc = posix_spawn_file_actions_addchdir_np(actions.get(), options.working_directory->c_str());
  if (rc != 0) return system_error(rc);
  return {};
}

}  // namespace

UniqueFile open_file(const std::filesystem::path& path, const char* mode) {
  // A failed fopen returns null, and that null is what the returned UniqueFile holds.
  return UniqueFile(std::fopen(path.c_str(), mode));
}

std::string errno_text(int code) { return std::generic_category().message(code); }

std::filesystem::path temp_dir() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  // temp_directory_path reports an error when the folder it finds does not exist or is not a
  // directory; "/tmp" is used then.
  if (ec) return "/tmp";
  return dir;
}

// Finds the mount point of the filesystem that holds path by comparing device numbers. Example:
// for "/home/u/new/dir", where only "/home/u" exists and "/home" is its own filesystem, the first
// loop stops at "/home/u". The second loop then climbs to "/home" and stops there, because "/" has
// another device, so "/home" is returned.
Result<std::string> volume_root_without_letter(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return Error(ec.message()).wrap("failed to read current directory");

  // Measure the nearest part of the path that exists, then climb while the parent is on the same device.
  std::filesystem::path current = absolute.lexically_normal();
  struct stat info {};
  // stat fails for folders not yet created, so the search climbs until it reaches a part of the
  // path that exists.
  while (::stat(current.c_str(), &info) != 0) {
    // Reaching the root without any stat succeeding gives up instead of looping, since the root's
    // parent is itself.
    if (current == current.root_path() || !current.has_parent_path()) {
      return Error("path does not have a mount point: " + path.string());
    }
    current = current.parent_path();
  }
  while (current != current.root_path()) {
    std::filesystem::path parent = current.parent_path();
    struct stat parent_info {};
    // A parent that cannot be stat'ed, or that lies on another device, ends the climb at current;
    // reaching the root returns "/".
    if (::stat(parent.c_str(), &parent_info) != 0 || parent_info.st_dev != info.st_dev) break;
    current = parent;
  }
  return current.string();
}

Result<std::uint64_t> free_bytes_available(const std::string& root) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return system_error(errno);
  // f_bavail counts the blocks free to unprivileged users, in units of f_frsize. The product is
  // taken in 64 bits, so 1,000,000 blocks of 4096 bytes give 4,096,000,000 without overflow.
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  // O_CLOEXEC keeps this descriptor out of children spawned meanwhile by other threads.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return system_error(errno);
  std::string bytes;
  std::array<char, 65536> buffer{};
  // Reads until read returns 0 at end of file. EINTR retries the read; any other error fails the
  // whole read.
  for (;;) {
    ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count > 0) {
      bytes.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0) {
      return bytes;
    } else if (errno != EINTR) {
      return system_error(errno);
    }
  }
}

Result<std::filesystem::path> current_executable_path() {
  std::error_code ec;
  // On Linux, /proc/self/exe is a symlink to the running program's file.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Error(ec.message());
  return path;
}

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // An unset variable and one that is not valid UTF-8 are both reported as absent, so callers only
  // ever receive valid UTF-8.
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

// On POSIX the tool is named bare, and posix_spawnp finds it through PATH.
std::filesystem::path system_tool(const std::string& name) { return name; }

Result<std::string> run_and_capture(const std::filesystem::path& program,
                                    const std::vector<std::string>& args, const ProcessOptions& options) {
  std::array<int, 2> pipe_fds{};
  // The pipe is close-on-exec. The child gets the write end only through dup2 onto stdout, which
  // clears that flag on the copy, so no other copy of either end reaches a child.
  if (::pipe2(pipe_fds.data(), O_CLOEXEC) != 0) return system_error(errno);
  Descriptor read_end(pipe_fds[0]);
  Descriptor write_end(pipe_fds[1]);

  FileActions actions;
  // stdin and stderr go to /dev/null, so the child never waits on the manager's input and only its
  // stdout is captured.
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  if (Status chdir = add_working_directory(actions, options); !chdir) return std::move(chdir).error();

  ArgumentVector argv(program, args);
  pid_t pid = 0;
  // When program holds no slash, posix_spawnp searches PATH for it.
  int rc = ::posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.get(), environ);
  if (rc != 0) return system_error(rc);
  // The parent's write end must be closed here; otherwise read would never see end of file,
  // because a writer would still exist after the child exits.
  write_end.reset();

  std::string output;
  std::array<char, 65536> buffer{};
  for (;;) {
    ssize_t count = ::read(read_end.get(), buffer.data(), buffer.size());
    if (count > 0) {
      output.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  // The child is reaped only after its output ends. Its exit status is not examined, so a program
  // that fails still yields whatever it printed.
  wait_for(pid);
  return output;
}

Status start_detached(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const ProcessOptions& options) {
  FileActions actions;
  // Only stdin is redirected; stdout and stderr stay shared with the manager.
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (Status chdir = add_working_directory(actions, options); !chdir) return chdir;

  // A session of its own, so that the child outlives us and ignores our terminal.
  SpawnAttributes attributes;
  posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);

  ArgumentVector argv(program, args);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv.get(), environ);
  if (rc != 0) return system_error(rc);

  // Nobody waits for the program, but its exit status must still be collected, or it stays a zombie.
  try {
    // One detached thread per child does the waiting; it captures only the pid.
    std::thread([pid] { wait_for(pid); }).detach();
  } catch (const std::system_error&) {
    // Without a reaper the child still runs; it only lingers as a zombie until we exit.
  }
  return {};
}

// xdg-open passes the URL to the desktop's default handler and is started detached, so the manager
// does not wait for it.
Status open_url(const std::string& url) { return start_detached("xdg-open", {url}); }

// _Exit ends the process at once: no atexit handlers or static destructors run, and stdio buffers
// are not flushed.
void exit_process(int code) { std::_Exit(code); }

// A fixed list of font file locations, returned in order; none of them is checked here for
// existence.
std::vector<std::filesystem::path> cjk_font_candidates() {
  return {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
  };
}

Status make_executable(const std::filesystem::path& path) {
  std::error_code ec;
  // perm_options::add sets owner execute on top of the existing bits and leaves every other bit
  // unchanged.
  std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add,
                               ec);
  if (ec) return Error(ec.message());
  return {};
}

}  // namespace kavro::platform
