/*
 * Holds an exclusive flock on a lock file through one descriptor for as long as a FileLock lives.
 * acquire first drops any lock already held, so calling it again moves the lock to the new path.
 */
#include "fs/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hostfs {

FileLock::~FileLock() { release(); }

bool FileLock::acquire(const std::string& path, std::string& why) {
  release();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  int rc;
  // The call blocks until the lock is free, and a signal that interrupts the wait restarts it.
  do rc = ::flock(fd, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    why = "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void FileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file releases its lock
  fd_ = -1;
}

}  // namespace hostfs
