/*
 * Keeps a cross-section object's data: three name fields, a list of models each with a name, text
 * and one-character prefix, and a list of chainages kept in ascending order. Each chainage holds
 * per-model point lists, a version, a deflection and the ids registered against it. Building runs
 * setChainage to select or insert the current chainage, setModel to select or append the current
 * model by prefix, then addPoint to append to that pair's list. Chainage lookups compare exactly.
 * registeredCount totals ids over all chainages, and removeObjectId erases the object when that
 * total reaches zero.
 */
#include "TELKXSecData.h"

#include <cstring>

#include "StringConv.h"
#include "TELKData.h"
#include "TELKXOwnerDict.h"
#include "ZQClassIds.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/clone/AcDbIdMapping.h"
#include "filing/Layout.h"

using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKXSecData, L"ZQACXSecData", L"ZQACSECDATA", L"TELKXSecData", L"TELKXSECDATA",
                           L"AcDbObject", L"AcDbObject", 0)

TELKXSecData::TELKXSecData() = default;

// Default-constructs, then copies every field through copyFields, which operator= shares.
TELKXSecData::TELKXSecData(const TELKXSecData& other) : TELKXSecData() { copyFields(other); }

TELKXSecData& TELKXSecData::operator=(const TELKXSecData& other) {
  if (this != &other) copyFields(other);
  return *this;
}

TELKXSecData::~TELKXSecData() = default;

void TELKXSecData::copyFields(const TELKXSecData& other) {
  copyCut(sectionModel, sizeof sectionModel, other.sectionModel);
  copyCut(refModel, sizeof refModel, other.refModel);
  copyCut(refString, sizeof refString, other.refString);
  models = other.models;
  chainages = other.chainages;
  currentChainage = other.currentChainage;
  currentModel = other.currentModel;
  registeredCount = other.registeredCount;
}

// ---- names ----

void TELKXSecData::setSectionModel(const char* name) {
  assertWriteEnabled();
  copyCut(sectionModel, sizeof sectionModel, name);
}
const char* TELKXSecData::getSectionModel() const {
  assertReadEnabled();
  return sectionModel;
}
void TELKXSecData::setRefModel(const char* name) {
  assertWriteEnabled();
  copyCut(refModel, sizeof refModel, name);
}
const char* TELKXSecData::getRefModel() const {
  assertReadEnabled();
  return refModel;
}
void TELKXSecData::setRefString(const char* name) {
  assertWriteEnabled();
  copyCut(refString, sizeof refString, name);
}
const char* TELKXSecData::getRefString() const {
  assertReadEnabled();
  return refString;
}

// ---- lists ----

int TELKXSecData::getChainageIndex(double chainage) const {
  // Relies on the ascending order, since the scan stops at the first larger chainage. With 0, 20
  // and 40 stored, 20 gives 1, while 25 stops at 40 and gives -1.
  for (int i = 0; i < chainages.length(); ++i) {
    const double c = chainages.data[i]->chainage;
    if (c == chainage) return i;
    if (c > chainage) break;
  }
  return -1;
}

TELKXSecData::Chainages* TELKXSecData::findChainage(double chainage) {
  const int i = getChainageIndex(chainage);
  return i < 0 ? nullptr : chainages.data[i];
}
const TELKXSecData::Chainages* TELKXSecData::findChainage(double chainage) const {
  const int i = getChainageIndex(chainage);
  return i < 0 ? nullptr : chainages.data[i];
}

// Names must match exactly, and the first of several equal names wins.
int TELKXSecData::getModelIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < models.length(); ++i)
    if (std::strcmp(models.data[i]->name, name) == 0) return i;
  return -1;
}

int TELKXSecData::getModelIndexFromPrefix(char prefix) const {
  for (int i = 0; i < models.length(); ++i)
    if (models.data[i]->prefix == prefix) return i;
  return -1;
}

ArrayPtrClass<TELKXSecData::XSec>* TELKXSecData::getChainage(double chainage) {
  Chainages* c = findChainage(chainage);
  return c ? &c->models : nullptr;
}
const ArrayPtrClass<TELKXSecData::XSec>* TELKXSecData::getChainage(double chainage) const {
  const Chainages* c = findChainage(chainage);
  return c ? &c->models : nullptr;
}
// copy is cleared when the chainage is missing.
void TELKXSecData::getChainage(double chainage, ArrayPtrClass<XSec>& copy) const {
  if (const Chainages* c = findChainage(chainage)) copy = c->models;
  else copy.clear();
}

// A missing chainage reads 0, and each list replacement through setChainage adds 1.
int TELKXSecData::chainageVersion(double chainage) const {
  const Chainages* c = findChainage(chainage);
  return c ? c->version : 0;
}

// A missing chainage is ignored here and reads back as 0.
void TELKXSecData::setDeflection(double chainage, double value) {
  if (Chainages* c = findChainage(chainage)) c->deflection = value;
}
double TELKXSecData::getDeflection(double chainage) const {
  const Chainages* c = findChainage(chainage);
  return c ? c->deflection : 0.0;
}

// The current indices are left as they are, so addPoint refuses until setChainage and setModel are
// called again.
void TELKXSecData::empty() {
  assertWriteEnabled();
  models.clear();
  chainages.clear();
}

// ---- building ----

int TELKXSecData::setModel(const char* name, const char* text, char prefix) {
  // Models are matched by prefix only: a known prefix selects that model and leaves its name and
  // text unchanged.
  const int found = getModelIndexFromPrefix(prefix);
  if (found >= 0) return currentModel = found;
  ChainageModelName m;
  copyCut(m.text, sizeof m.text, text);
  copyCut(m.name, sizeof m.name, name);
  m.prefix = prefix;
  models.append(m);
  return currentModel = models.length() - 1;
}

int TELKXSecData::setModel(char prefix) { return setModel("Unknown", "Unknown", prefix); }

// Inserts at the first larger chainage to keep the order: with 0, 20 and 40 stored, 25 goes in at
// index 2 and 40 moves to 3. An equal chainage is only selected.
int TELKXSecData::setChainage(double chainage) {
  int i = 0;
  for (; i < chainages.length(); ++i) {
    const double c = chainages.data[i]->chainage;
    if (c == chainage) return currentChainage = i;
    if (c > chainage) break;
  }
  Chainages& added = chainages.insertAt(i);
  added.chainage = chainage;
  return currentChainage = i;
}

// Only an existing chainage takes the list, and only then is write access asserted.
void TELKXSecData::setChainage(double chainage, const ArrayPtrClass<XSec>& list) {
  Chainages* c = findChainage(chainage);
  if (c == nullptr) return;
  assertWriteEnabled();
  c->models = list;
  ++c->version;
}

int TELKXSecData::addPoint(AcGePoint3d point, double offset, const char* label) {
  // The current indices are set by setChainage and setModel; outside the lists nothing is added.
  if (currentChainage < 0 || currentChainage >= chainages.length() || currentModel < 0 ||
      currentModel >= models.length())
    return 0;
  XSecPoint p;
  p.point = point;
  p.offset = offset;
  copyCut(p.label, sizeof p.label, label);
  ArrayPtrClass<XSec>& list = chainages.data[currentChainage]->models;
  // The point goes into the current model's list at the current chainage.
  list.at(currentModel).append(p);
  return 1;
}

// ---- registration ----

void TELKXSecData::addObjectId(const double& chainage, const AcDbObjectId& id) {
  Chainages* c = findChainage(chainage);
  // An id already on this chainage is not counted twice.
  if (c == nullptr || c->ids.contains(id)) return;
  c->ids.append(id);
  ++registeredCount;
}

bool TELKXSecData::dropObjectId(double chainage, const AcDbObjectId& id) {
  Chainages* c = findChainage(chainage);
  if (c == nullptr) return false;
  const int at = c->ids.find(id);
  if (at < 0) return false;
  c->ids.removeAt(at);
  // True only when this removal brings the total to zero.
  return registeredCount > 0 && --registeredCount == 0;
}

// Drops the registration without ever erasing the object.
void TELKXSecData::releaseObjectId(const double& chainage, const AcDbObjectId& id) { dropObjectId(chainage, id); }

void TELKXSecData::removeObjectId(const double& chainage, const AcDbObjectId& id) {
  if (dropObjectId(chainage, id)) {
    Adesk::Boolean wasWritable = false;
    // Erasing needs write access, so the open mode is raised from notify and then put back. If
    // raising fails, the id is already gone and the object stays.
    if (upgradeFromNotify(wasWritable) != Acad::eOk) return;
    erase();
    downgradeToNotify(wasWritable);
  }
}

// The id's position among the chainage's ids, or -1.
int TELKXSecData::graphicsIndex(const double& chainage, const AcDbObjectId& id) const {
  const Chainages* c = findChainage(chainage);
  return c ? c->ids.find(id) : -1;
}
