// SuiteLink: language texts by message number and the caption localiser.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SuiteLink.h"
#include "SuiteLinkState.h"
#include "win/win.h"

using namespace suitelink;

namespace {

constexpr int kStringTableSize = 512;
constexpr int kCaptionSize = 100;

// The leading decimal number of a caption ("16308:Options" gives 16308); 0 when there is none. At most
// nine digits are read, so the number always fits.
int leadingNumber(const char* text) {
  int n = 0;
  for (int i = 0; i < 9 && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  return n;
}

// Help ids are helpContextBase x 10000 plus the key's last four digits; an id beyond 32 bits is none.
DWORD helpId(long long base, int key) {
  const long long id = base * 10000 + key % 10000;
  return id < 0 || id > 0xFFFFFFFFll ? 0 : static_cast<DWORD>(id);
}

bool keepsItsOwnHelpId(int key) {
  static const int kKeys[] = {3381, 3382, 3383, 3436, 3437, 3443, 3728, 3792};
  for (int k : kKeys)
    if (k == key) return true;
  return false;
}

struct LocaliseContext {
  SuiteLink* link;
};

BOOL CALLBACK localiseChild(HWND child, LPARAM lParam) {
  auto* ctx = reinterpret_cast<LocaliseContext*>(lParam);
  char caption[512];
  GetWindowTextA(child, caption, sizeof caption);
  const int k = leadingNumber(caption);
  if (k <= 1000) return TRUE;
  SetWindowContextHelpId(child,
                         keepsItsOwnHelpId(k) ? static_cast<DWORD>(k % 10000) : helpId(state().helpContextBase, k));
  char text[kCaptionSize];
  if (ctx->link->getText(k, text, sizeof text)) SetWindowTextA(child, text);
  return TRUE;
}

}  // namespace

int SuiteLink::getText(int messageNumber, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  State& s = state();
  bindLibrary(4);
  std::string text;
  bool found = false;
  if (s.entries.getTextFromBin) {
    if (!openedLanguage) {
      openedLanguage = 1;
      ++s.languageUsers;
      if (s.entries.openBinFile && s.entries.openBinFile(&s.languageFile) > 0) s.languageOpen = true;
    }
    std::vector<char> temp(SuiteEntry::kTextBufferSize, 0);
    const int length = s.entries.getTextFromBin(messageNumber, temp.data());
    if (length >= 0 && length < SuiteEntry::kTextBufferSize) {
      temp.back() = 0;
      text.assign(temp.data(), strnlen(temp.data(), static_cast<size_t>(length)));
      found = true;
    }
  }
  if (!found && s.stringModule) {
    char temp[kStringTableSize];
    if (LoadStringA(s.stringModule, static_cast<UINT>(messageNumber), temp, sizeof temp) > 0) {
      text = temp;
      found = true;
    }
  }
  if (!found) {
    buffer[0] = 0;
    return 0;
  }
  // Too long (a text as long as the buffer has no room for its terminator): cut and terminated.
  copyField(buffer, size, text.c_str());
  return text.size() < static_cast<size_t>(size) ? 1 : 0;
}

const char* SuiteLink::getText(int messageNumber) {
  State& s = state();
  getText(messageNumber, s.textBuffer, sizeof s.textBuffer);
  return s.textBuffer;
}

const char* SuiteLink::getTextArgsList(int messageNumber, std::initializer_list<const char*> texts) {
  State& s = state();
  getText(messageNumber, s.argsBuffer, sizeof s.argsBuffer);
  // Replace "#1", "#2", ... in order, each by the next string; never inside a string already put in, and
  // never past the strings the caller passed.
  std::string text = s.argsBuffer;
  std::vector<bool> inserted(text.size(), false);
  auto next = texts.begin();
  for (char digit = '1'; digit <= '9' && next != texts.end(); ++digit, ++next) {
    size_t at = std::string::npos;
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '#' && text[i + 1] == digit && !inserted[i] && !inserted[i + 1]) {
        at = i;
        break;
      }
    if (at == std::string::npos) break;
    const std::string arg = *next ? *next : "";
    text.replace(at, 2, arg);
    inserted.erase(inserted.begin() + static_cast<long>(at), inserted.begin() + static_cast<long>(at) + 2);
    inserted.insert(inserted.begin() + static_cast<long>(at), arg.size(), true);
  }
  copyField(s.argsBuffer, sizeof s.argsBuffer, text.c_str());
  return s.argsBuffer;
}

int SuiteLink::localiseDialog(HWND dialog, int helpBase, int hiddenControlId) {
  State& s = state();
  char hidden[kCaptionSize + 1] = {};
  GetDlgItemTextA(dialog, hiddenControlId, hidden, sizeof hidden);
  // "MD0012": the number after the first two characters (none when the text is shorter).
  const int number = std::strlen(hidden) > 2 ? leadingNumber(hidden + 2) : 0;
  const long long base = static_cast<long long>(helpBase) * 1000 + number;
  s.helpContextBase = base > INT32_MAX || base < INT32_MIN ? 0 : static_cast<int>(base);

  char caption[512];
  GetWindowTextA(dialog, caption, sizeof caption);
  const int k = leadingNumber(caption);
  SetWindowContextHelpId(dialog, helpId(s.helpContextBase, k));
  char text[kCaptionSize];
  if (k > 1000 && getText(k, text, sizeof text)) SetWindowTextA(dialog, text);

  LocaliseContext ctx{this};
  EnumChildWindows(dialog, &localiseChild, reinterpret_cast<LPARAM>(&ctx));
  return 1;
}
