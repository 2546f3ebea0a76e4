/*
 * Maps case-sensitive wide-string keys to object pointers, which it deletes only when told to on
 * destruction. atPut and remove hand back the displaced object for the caller to dispose of. The
 * iterator copies the key list when it is made and skips keys no longer present at each step, so
 * removals during a walk are passed over instead of invalidating it.
 */
#include "rx/AcRxDictionary.h"

#include "rx/AcRxClass.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDictionary, AcRxObject)

AcRxDictionary::~AcRxDictionary() {
  if (deleteObjects_)
    for (auto& [key, obj] : entries_) delete obj;
}

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
  if (key == nullptr) return nullptr;
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* obj) {
  if (key == nullptr) return nullptr;
  // operator[] inserts a null slot for a new key, so before is null for a first entry.
  AcRxObject*& slot = entries_[key];
  AcRxObject* before = slot;
  slot = obj;
  return before;
}

AcRxObject* AcRxDictionary::remove(const ACHAR* key) {
  if (key == nullptr) return nullptr;
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  AcRxObject* obj = it->second;
  entries_.erase(it);
  return obj;
}

AcRxDictionaryIterator* AcRxDictionary::newIterator() const { return new AcRxDictionaryIterator(this); }

std::vector<std::wstring> AcRxDictionary::keys() const {
  std::vector<std::wstring> out;
  for (auto& [key, obj] : entries_) out.push_back(key);
  return out;
}

AcRxDictionaryIterator::AcRxDictionaryIterator(const AcRxDictionary* dict) : dict_(dict), keys_(dict->keys()) {
  skipRemoved();
}

// Also skips keys whose stored object is null, because has tests for a non-null object.
void AcRxDictionaryIterator::skipRemoved() {
  while (pos_ < keys_.size() && !dict_->has(keys_[pos_].c_str())) ++pos_;
}

bool AcRxDictionaryIterator::done() const {
  std::size_t p = pos_;
  while (p < keys_.size() && !dict_->has(keys_[p].c_str())) ++p;
  return p >= keys_.size();
}

bool AcRxDictionaryIterator::next() {
  if (pos_ < keys_.size()) ++pos_;
  skipRemoved();
  return pos_ < keys_.size();
}

const ACHAR* AcRxDictionaryIterator::key() const { return pos_ < keys_.size() ? keys_[pos_].c_str() : nullptr; }

AcRxObject* AcRxDictionaryIterator::object() const {
  return pos_ < keys_.size() ? dict_->at(keys_[pos_].c_str()) : nullptr;
}
