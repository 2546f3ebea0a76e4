/*
 * Finds an entity's geometry Xrecord and converts text between wide strings and the ANSI code
 * page. The lookup opens the extension dictionary for read, tries "ZQACGEOM" and then "TELKGEOM",
 * and closes the dictionary before opening the record, so only the returned Xrecord stays open and
 * the caller must close it. Each conversion calls the Windows API twice: once to size the buffer,
 * then once to fill it.
 */
#include "GeometryText.h"

#include <vector>

#include "db/AcDbDictionary.h"
#include "db/AcDbEntity.h"
#include "db/AcDbXrecord.h"
#include "win/CodePage.h"

namespace geomtext {

AcDbXrecord* openGeometryXrecord(AcDbEntity* entity, AcDb::OpenMode mode) {
  if (entity == nullptr) return nullptr;
  AcDbObjectId dictId = entity->extensionDictionary();
  if (dictId.isNull()) return nullptr;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, dictId, AcDb::kForRead) != Acad::eOk || dict == nullptr) return nullptr;
  AcDbObjectId recId;
  // If both keys fail, recId is reset to null so that the check below returns null.
  if (dict->getAt(L"ZQACGEOM", recId) != Acad::eOk && dict->getAt(L"TELKGEOM", recId) != Acad::eOk)
    recId = AcDbObjectId();
  dict->close();
  if (recId.isNull()) return nullptr;
  AcDbXrecord* xrec = nullptr;
  if (acdbOpenObject(xrec, recId, mode) != Acad::eOk) return nullptr;
  return xrec;
}

std::string toAnsi(const ACHAR* text) {
  if (text == nullptr || text[0] == L'\0') return {};
  // With -1 as the length, the count includes the terminating null, so std::string(buf.data())
  // stops exactly there.
  int need = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, "?", nullptr);
  if (need <= 0) return {};
  std::vector<char> buf(static_cast<std::size_t>(need));
  int got = WideCharToMultiByte(CP_ACP, 0, text, -1, buf.data(), need, "?", nullptr);
  if (got <= 0) return {};
  return std::string(buf.data());
}

std::wstring fromAnsi(const std::string& text) {
  if (text.empty()) return {};
  int need = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (need <= 0) return {};
  std::vector<wchar_t> buf(static_cast<std::size_t>(need));
  int got = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buf.data(), need);
  if (got <= 0) return {};
  return std::wstring(buf.data());
}

}  // namespace geomtext
