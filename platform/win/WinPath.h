#pragma once
// Windows-form paths. The system sees "C:\a\b"; the file system has "/a/b". A drive letter stands for the
// root. A path already in Linux form ("/a/b") passes through unchanged, so tests may hand either.
// Components are resolved without regard to case against the file system: each existing component takes
// the spelling on disk (an exact match first, else the first match in name order); from the first
// component that does not exist, the rest is kept as written, so a file about to be created keeps its name.
#include <string>
#include <string_view>

namespace winstub {

// "C:\a\b" -> "/a/b", "\a" -> "/a", "a\b" -> "a/b" (UTF-8; no case resolution).
std::string linuxPathFromWindows(std::wstring_view windowsPath);
// Resolves each component of a Linux path without case (relative paths against the current directory).
std::string resolvePathCase(const std::string& linuxPath);
// Both: the Linux file a Windows-form (or Linux) path names. The A form reads code page 1252.
std::string hostPath(std::wstring_view windowsPath);
std::string hostPathA(std::string_view windowsPath);
// "/a/b" -> "C:\a\b"; a relative "a/b" -> "a\b". The A form writes code page 1252.
std::wstring windowsPathFromLinux(std::string_view linuxPath);
std::string windowsPathFromLinuxA(std::string_view linuxPath);

}  // namespace winstub
