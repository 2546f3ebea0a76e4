#pragma once
// An exclusive advisory lock (flock) on a lock file, held while the object lives: processes that lock the same
// file take turns, as hosts sharing a registry file do while each reads, changes and replaces it.
#include <string>

#include "adesk/adesk.h"

namespace hostfs {

class ZQ_EXPORT FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Waits until the lock on path is this object's. The lock file is made when missing (empty) and left in
  // place afterwards: removing it would let a waiting process lock a file no longer under that name. False,
  // with why set, when the file cannot be opened or locked.
  bool acquire(const std::string& path, std::string& why);
  void release();

 private:
  int fd_ = -1;
};

}  // namespace hostfs
