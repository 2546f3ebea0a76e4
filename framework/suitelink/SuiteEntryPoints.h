#pragma once
// The entry points of the suite's run-time libraries as this system calls them, shared with the test
// fakes of those libraries. The names are the suite's decorated export names; GetProcAddress finds the
// undecorated symbols. What the arguments mean belongs to the suite's libraries: callers pass them through.
#include "win/wintypes.h"

namespace SuiteEntry {

// index 0, "telkinp.dll"
using SendTelkData = int (*)(const char* text);
using VbRead = int (*)(char* reply);  // reply: at least kReplySize bytes
// index 1, "kordll.dll"
using KORGetProjDir = int (*)(const char* project, char* folder, int size, int flags);
using KOREngineDialog = void (*)(HWND owner);
using PYROpen = int (*)(const char* file, int mode);
using PYRClose = int (*)();
using PYRSetIndex = int (*)(int index, int a, int b, int c);
using PYRGet = int (*)(void* record);
using PYRPut = int (*)(const void* record);
using PYRGetKey = int (*)(const char* section, const char* key, char* buffer, int size);
using PYRPutKey = int (*)(const char* section, const char* key, const char* value, int flags);
using PYRGetKeyEx = int (*)(const char* file, const char* section, const char* key, char* buffer, int size);
using PYRPutKeyEx = int (*)(const char* file, const char* section, const char* key, const char* value, int flags);
// index 2, "ostrel.dll"
using DPFCIE = void (*)(const char* file, char* work1, char* work2, int* status);  // work: kWorkSize bytes
// index 3, "zqcommon.dll"
using GetCurrentDPFFilename = int (*)(char* fileName);  // fileName: kFileNameSize bytes
// index 4, "telklang.dll"
using GetTextFromBin = int (*)(int key, char* text);  // text: kTextBufferSize bytes; answers its length
using OpenBinFile = int (*)(int* file);
using CloseBinFile = int (*)();
// index 5, "wexbin.dll"
using WhichGUIRunning = int (*)(int* which);
using Exists = int (*)();
// index 6, "pulmet.dll"
using SendStaticData = int (*)(const char* text);

// Buffers the system hands the entry points that take no size; a library writes less than this.
constexpr int kReplySize = 1024;
constexpr int kWorkSize = 1024;
constexpr int kFileNameSize = 1024;
constexpr int kTextBufferSize = 1024;

}  // namespace SuiteEntry
