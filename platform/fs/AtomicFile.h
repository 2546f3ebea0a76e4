#pragma once
// Replacing a whole file so that a failure or a crash never leaves half of it: the stand-in's drawing saves,
// its SVG output and the host's registry file all go this way.
#include <cstddef>
#include <functional>
#include <string>

#include "adesk/adesk.h"

namespace hostfs {

// Replaces the file at path with bytes: the bytes go to an unnamed temporary file in the file's folder (a
// named one where the file system has no O_TMPFILE), which is flushed, given a fresh name once complete
// ("FILE.tmpPID-N") and renamed over the file; the folder is flushed last. A symbolic link is followed to the
// file its chain ends at, which is replaced with its mode bits kept; a dangling link is an error. On failure
// nothing of the temporary file is left and why gives the cause. Temporary files of the same file left by
// writers that no longer run (killed between naming and renaming) are removed first.
ZQ_EXPORT bool writeAtomically(const std::string& path, const std::string& bytes, std::string& why);

// Faults for tests of writeAtomically (process-wide; the defaults change nothing).
struct AtomicWriteFaults {
  bool refuseUnnamed = false;  // as a file system without O_TMPFILE does
  // Called before each block is written, with the temporary file's name (empty while it has none) and the
  // bytes written so far; a non-zero errno answered fails the write there.
  std::function<int(const std::string& tmpName, std::size_t written)> beforeBlock;
};
ZQ_EXPORT AtomicWriteFaults& atomicWriteFaults();

}  // namespace hostfs
