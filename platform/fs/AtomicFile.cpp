/*
 * Replaces a file's contents through a temporary file in the same folder that is renamed over the
 * target, so readers see either the old or the new bytes. writeAtomically resolves symbolic links
 * to the real target and removes temporaries left by dead writers. It then opens an unnamed
 * O_TMPFILE (or a named fallback), writes and fsyncs it, links an unnamed file to a fresh name,
 * closes, renames and finally fsyncs the folder. TempFile owns the descriptor and the name, so
 * every early return closes the descriptor and unlinks a named temporary. atomicWriteFaults holds
 * process-wide hooks that openTemp and writeAll read.
 */
#include "fs/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>

namespace hostfs {
namespace {
std::string errnoText(int e) { return std::strerror(e); }

std::string parentOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  // A bare file name has an empty parent, which is taken as the current folder.
  return dir.empty() ? std::string(".") : dir;
}

// The file that path names, through any chain of symbolic links; exists and mode tell of a regular file there.
bool resolveTarget(const std::string& path, std::string& target, bool& exists, mode_t& mode, std::string& why) {
  constexpr int kMaxLinks = 40;
  std::string p = path;
  // Each pass either settles on a non-link or follows one link; a chain still unresolved after the
  // last pass is refused.
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) {
      int e = errno;
      // A missing name is fine for the path itself, where a new file is made, but not at the end
      // of a link.
      if (e == ENOENT && hops > 0) return why = "a dangling symbolic link (" + p + " does not exist)", false;
      if (e != ENOENT) return why = "cannot look at " + p + ": " + errnoText(e), false;
      target = p;
      exists = false;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = p;
      // A non-regular file such as a folder counts as not existing, so the caller does not copy
      // its mode.
      exists = S_ISREG(st.st_mode);
      mode = st.st_mode & 07777;
      return true;
    }
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) return why = "cannot read the symbolic link " + p + ": " + ec.message(), false;
    // A relative link target is resolved against the link's own folder, not the current folder.
    p = next.is_absolute() ? next.string() : (std::filesystem::path(parentOf(p)) / next).string();
  }
  return why = "too many levels of symbolic links", false;
}

std::string freshName(const std::string& dir, const std::string& file) {
  static std::random_device rd;
  // The pid part lets removeOrphans tell which process wrote the file; the random part keeps names
  // apart within one process.
  std::string name = file + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  return (std::filesystem::path(dir) / name).string();
}

// The writer's process id in a temporary file's name "FILE.tmpPID-N" (0 when name is not one of file's).
pid_t writerOf(const char* name, const std::string& file) {
  const std::string prefix = file + ".tmp";
  if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return 0;
  const char* p = name + prefix.size();
  long long pid = 0;
  int digits = 0;
  // For file "a.dwg", "a.dwg.tmp123-45" yields 123, while "a.dwg.tmp123" or eleven pid digits
  // yield 0.
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (digits == 10) return 0;
    pid = pid * 10 + (*p - '0');
  }
  if (digits == 0 || pid > INT_MAX || *p++ != '-' || !(*p >= '0' && *p <= '9')) return 0;
  while (*p >= '0' && *p <= '9') ++p;
  return *p == '\0' ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files of file in dir whose writers no longer run (best effort: what cannot be looked
// at or removed stays). A process of another user answers EPERM and counts as running.
void removeOrphans(const std::string& dir, const std::string& file) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const pid_t pid = writerOf(e->d_name, file);
    // Only ESRCH from kill(pid, 0) shows the writer is gone; success or any other error keeps the
    // file. This process's own files are skipped.
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// The open temporary file; a named one is removed unless kept.
struct TempFile {
  int fd = -1;
  std::string name;  // empty while unnamed
  bool keep = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!name.empty() && !keep) ::unlink(name.c_str());
  }
};

bool openTemp(TempFile& t, const std::string& dir, const std::string& file, mode_t mode, std::string& why) {
  // An O_TMPFILE file has no name, so a crash before linking leaves nothing in the folder.
  if (!atomicWriteFaults().refuseUnnamed) t.fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  // Up to 16 fresh names are tried, and only a name clash (EEXIST) retries.
  for (int tries = 0; t.fd < 0 && tries < 16; ++tries) {
    std::string name = freshName(dir, file);
    t.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (t.fd >= 0) t.name = name;
    else if (errno != EEXIST) break;
  }
  if (t.fd < 0) return why = "cannot create a temporary file in " + dir + ": " + errnoText(errno), false;
  return true;
}

bool writeAll(TempFile& t, const std::string& bytes, std::string& why) {
  constexpr std::size_t kBlock = 1 << 16;
  const AtomicWriteFaults& faults = atomicWriteFaults();
  for (std::size_t pos = 0; pos < bytes.size();) {
    int e = faults.beforeBlock ? faults.beforeBlock(t.name, pos) : 0;
    ssize_t n = -1;
    if (e == 0) {
      n = ::write(t.fd, bytes.data() + pos, std::min(kBlock, bytes.size() - pos));
      e = n < 0 ? errno : 0;
    }
    if (e == EINTR) continue;
    if (e != 0) return why = "write failed: " + errnoText(e), false;
    // write may take fewer bytes than asked; pos advances by what it took.
    pos += static_cast<std::size_t>(n);
  }
  // Data is flushed before the file gets a name or replaces the target, so a crash cannot leave a
  // partly written file under either name.
  if (::fsync(t.fd) != 0) return why = "cannot flush the temporary file: " + errnoText(errno), false;
  return true;
}

// Gives an unnamed temporary file a fresh name in dir.
bool linkTemp(TempFile& t, const std::string& dir, const std::string& file, std::string& why) {
  std::string fdPath = "/proc/self/fd/" + std::to_string(t.fd);
  for (int tries = 0; tries < 16; ++tries) {
    std::string name = freshName(dir, file);
    // Linking through /proc/self/fd needs no special privilege; AT_EMPTY_PATH is tried when that
    // fails for a reason other than a clash.
    int rc = ::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno != EEXIST) rc = ::linkat(t.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (rc == 0) {
      t.name = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return why = "cannot give the temporary file a name in " + dir + ": " + errnoText(errno), false;
}

bool flushFolder(const std::string& dir, std::string& why) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return why = "cannot open the folder " + dir + " to flush it: " + errnoText(errno), false;
  int rc = ::fsync(fd);
  int e = errno;
  ::close(fd);
  // EINVAL is accepted because some file systems cannot fsync a folder.
  if (rc != 0 && e != EINVAL) return why = "cannot flush the folder " + dir + ": " + errnoText(e), false;
  return true;
}
}  // namespace

AtomicWriteFaults& atomicWriteFaults() {
  static AtomicWriteFaults faults;
  return faults;
}

bool writeAtomically(const std::string& path, const std::string& bytes, std::string& why) {
  std::string target;
  bool exists = false;
  mode_t mode = 0666;
  if (!resolveTarget(path, target, exists, mode, why)) return false;
  const std::string dir = parentOf(target);
  const std::string file = std::filesystem::path(target).filename().string();
  removeOrphans(dir, file);
  TempFile t;
  if (!openTemp(t, dir, file, exists ? mode : 0666, why)) return false;
  // The umask applies at creation; the replaced file's bits are kept exactly.
  if (exists && ::fchmod(t.fd, mode) != 0)
    return why = "cannot set the temporary file's mode: " + errnoText(errno), false;
  if (!writeAll(t, bytes, why)) return false;
  // Only an unnamed file needs linking; a named fallback already has its name.
  if (t.name.empty() && !linkTemp(t, dir, file, why)) return false;
  int rc = ::close(t.fd);
  // Cleared so TempFile's destructor does not close the descriptor a second time.
  t.fd = -1;
  if (rc != 0) return why = "cannot close the temporary file: " + errnoText(errno), false;
  if (::rename(t.name.c_str(), target.c_str()) != 0)
    return why = "cannot rename the temporary file into place: " + errnoText(errno), false;
  // After the rename the temporary's name is the target's, so it must not be unlinked.
  t.keep = true;
  // Flushing the folder makes the rename durable; a failure here is reported even though the new
  // contents are already in place.
  return flushFolder(dir, why);
}

}  // namespace hostfs
