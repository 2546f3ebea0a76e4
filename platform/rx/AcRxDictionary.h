#pragma once
// The host's dictionary of run-time objects. Keys are case-sensitive. An iterator walks a snapshot of the
// keys, so removing entries (even the current one) while walking is safe.
#include <map>
#include <string>
#include <vector>

#include "rx/AcRxObject.h"

class AcRxDictionaryIterator;

class ZQ_EXPORT AcRxDictionary : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcRxDictionary);
  AcRxDictionary() = default;
  ~AcRxDictionary() override;

  AcRxObject* at(const ACHAR* key) const;
  // Enters obj under key; answers the object that was there before (not deleted), or null.
  AcRxObject* atPut(const ACHAR* key, AcRxObject* obj);
  // Removes the entry; answers its object (not deleted), or null.
  AcRxObject* remove(const ACHAR* key);
  bool has(const ACHAR* key) const { return at(key) != nullptr; }
  unsigned int numEntries() const { return static_cast<unsigned int>(entries_.size()); }
  AcRxDictionaryIterator* newIterator() const;
  std::vector<std::wstring> keys() const;

  // When set, the dictionary deletes the objects it still holds when it is destroyed.
  void setDeleteObjects(bool on) { deleteObjects_ = on; }

 private:
  std::map<std::wstring, AcRxObject*> entries_;
  bool deleteObjects_ = false;
};

class ZQ_EXPORT AcRxDictionaryIterator {
 public:
  explicit AcRxDictionaryIterator(const AcRxDictionary* dict);
  bool done() const;
  bool next();
  const ACHAR* key() const;
  AcRxObject* object() const;

 private:
  void skipRemoved();
  const AcRxDictionary* dict_;
  std::vector<std::wstring> keys_;
  std::size_t pos_ = 0;
};

// The system registry and its well-known entries.
ZQ_EXPORT AcRxDictionary* acrxSysRegistry();
ZQ_EXPORT AcRxDictionary* acrxGetClassDictionary();
ZQ_EXPORT AcRxDictionary* acrxGetServiceDictionary();
#define ACRX_CLASS_DICTIONARY L"ClassDictionary"
#define ACRX_SERVICE_DICTIONARY L"ServiceDictionary"
#define ACRX_DYNAMIC_LINKER L"DynamicLinker"
#define ACRX_EDITOR L"AcEditor"
#define acrxClassDictionary acrxGetClassDictionary()
#define acrxServiceDictionary acrxGetServiceDictionary()
