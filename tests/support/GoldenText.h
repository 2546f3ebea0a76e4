#pragma once
// Test support: text forms of what filers wrote, and the comparison of a text with its golden file.
//
// A tape or a DXF group list is written one item per line: its tag (or group code) and value. Ids appear
// as the handle of their object ("null" for none), never as a pointer; addresses only as "null" or "set".
// Bytes items are written in hex, a run of zero bytes at the end as "+N zero".
//
// Golden files: compareWithGolden compares a text with the file; with the one switch set (Regenerate.h,
// ZQ_REGENERATE=1) it writes the text to the file instead (and answers a match).
#include <string>
#include <vector>

class AcDbTapeDwgFiler;
class AcDbMemoryDxfFiler;
struct AcDbDwgItem;
struct AcDbDxfValue;

namespace golden {

// The shortest text that reads back to the same double.
std::string real(double d);
std::string tapeText(const std::vector<AcDbDwgItem>& items);
std::string tapeText(const AcDbTapeDwgFiler& tape);
std::string dxfText(const std::vector<AcDbDxfValue>& groups);
std::string dxfText(const AcDbMemoryDxfFiler& filer);

bool regenerating();
bool readFile(const std::string& path, std::string& out);
bool writeFile(const std::string& path, const std::string& text);

// Empty when actual equals the golden file at path; otherwise a readable report: the first differing line
// with a few lines of context from both sides. Regenerating: writes the file and answers "" (or why not).
std::string compareWithGolden(const std::string& actual, const std::string& path);
// The same report for two texts (expectedName names the expected side).
std::string diffTexts(const std::string& expected, const std::string& actual, const std::string& expectedName);

}  // namespace golden
