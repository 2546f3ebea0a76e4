#pragma once
// Windows-form paths over the Linux file system. The system sees "C:\dir\file" (drive C: stands for "/",
// backslashes); every file-taking call maps back and resolves each component without regard to case.
#include <string>

// "C:\a\b" or "\a\b" or "/a/b" -> "/a/b" (no case resolution).
std::string winPathToHost(const std::wstring& winPath);
// "/a/b" -> "C:\a\b".
std::wstring hostPathToWin(const std::string& hostPath);
// The existing Linux path whose components match hostPath's without regard to case; empty when none.
std::string winResolveCaseInsensitive(const std::string& hostPath);
// winPathToHost, then case resolution; empty when no such file.
std::string winResolveExistingPath(const std::wstring& winPath);
// UTF-8 and wide text, for paths and other host-side text.
std::string winWideToUtf8(const std::wstring& text);
std::wstring winUtf8ToWide(const std::string& text);
