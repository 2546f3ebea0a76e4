// TELKBase: construction, names, flags, the class registry and the listing.
#include "TELKBase.h"

#include <cstring>
#include <string>

#include "CTELKARXDatabaseInfo.h"
#include "StringConv.h"
#include "SuiteLink.h"
#include "TELKBaseNames.h"
#include "TELKReactor.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"
#include "db/acutPrintf.h"
#include "rx/AcRxClass.h"

using telkbase::copyField;
using telkbase::duplicateCut;
using telkbase::replacePending;

// baseVersion is the filing version of the most recent TELKBase record read, and the filers set
// it.
Adesk::UInt16 TELKBase::baseVersion = 0;
Adesk::UInt8 TELKBase::noUndoNotify = 0;
// These are (class, accessor) pairs, which cast consults in insertion order.
ArrayClass<TELKBase::baseClassEntry_s> TELKBase::baseClasses;
AcDbObjectId TELKBase::lastBagObject;

namespace {
constexpr std::size_t kModelChars = TELKBase::kModelNameSize - 1;
constexpr std::size_t kNameChars = TELKBase::kNameSize - 1;
}  // namespace

// A fresh object has no model, the drawing object "....", an empty string name, window 1 and no
// pending names; notifications stay off until notifyEnabled is set.
TELKBase::TELKBase()
    : modelIndex(kNoModel),
      drawingObject{'.', '.', '.', '.', '\0'},
      stringName{},
      windowNumber_(1),
      featureType_(0),
      modified(0),
      stateFlags(0),
      pendingModel(nullptr),
      pendingStringName(nullptr),
      pendingDrawingObject(nullptr),
      notifyEnabled(0) {}

// Names given here are kept as pending copies cut to the field sizes, and the entity's close
// copies them into the fixed fields.
TELKBase::TELKBase(const char* model, const char* name, const char* object) : TELKBase() {
  pendingModel = duplicateCut(model, kModelChars);
  pendingStringName = duplicateCut(name, kNameChars);
  pendingDrawingObject = duplicateCut(object, kNameChars);
}

// The copy gets its own pending strings, so neither object frees the other's.
TELKBase::TELKBase(const TELKBase& other)
    : modelIndex(other.modelIndex),
      windowNumber_(other.windowNumber_),
      featureType_(other.featureType_),
      modified(other.modified),
      stateFlags(other.stateFlags),
      pendingModel(other.pendingModel ? duplicateCut(other.pendingModel, kModelChars) : nullptr),
      pendingStringName(other.pendingStringName ? duplicateCut(other.pendingStringName, kNameChars) : nullptr),
      pendingDrawingObject(other.pendingDrawingObject ? duplicateCut(other.pendingDrawingObject, kNameChars) : nullptr),
      notifyEnabled(other.notifyEnabled) {
  std::memcpy(drawingObject, other.drawingObject, kNameSize);
  std::memcpy(stringName, other.stringName, kNameSize);
}

TELKBase& TELKBase::operator=(const TELKBase& other) {
  if (this == &other) return *this;
  modelIndex = other.modelIndex;
  std::memcpy(drawingObject, other.drawingObject, kNameSize);
  std::memcpy(stringName, other.stringName, kNameSize);
  windowNumber_ = other.windowNumber_;
  featureType_ = other.featureType_;
  modified = other.modified;
  stateFlags = other.stateFlags;
  // Each pending string is replaced by a fresh copy of the other's, or by null when the other has
  // none.
  replacePending(pendingModel, other.pendingModel ? duplicateCut(other.pendingModel, kModelChars) : nullptr);
  replacePending(pendingStringName,
                 other.pendingStringName ? duplicateCut(other.pendingStringName, kNameChars) : nullptr);
  replacePending(pendingDrawingObject,
                 other.pendingDrawingObject ? duplicateCut(other.pendingDrawingObject, kNameChars) : nullptr);
  notifyEnabled = other.notifyEnabled;
  return *this;
}

TELKBase::~TELKBase() {
  delete[] pendingModel;
  delete[] pendingStringName;
  delete[] pendingDrawingObject;
}

// Returns "" when the entity's database has no record in the custom database.
const char* TELKBase::modelNameAt(int index) const {
  databaseData_s* rec = getCustDatabase()->getDatabase(getEntity()->database());
  return rec ? rec->data.getModelName(index) : "";
}

const char* TELKBase::getModel() const {
  getEntity()->assertReadEnabled();
  // A pending model takes precedence over the stored index until the close commits it.
  return pendingModel ? pendingModel : modelNameAt(modelIndex);
}

int TELKBase::getModelIndex() const {
  getEntity()->assertReadEnabled();
  // A pending model name is resolved to an index through the entity's database; the result is -1
  // when the entity belongs to no database.
  if (pendingModel == nullptr) return modelIndex;
  AcDbDatabase* db = getEntity()->database();
  if (db == nullptr) return -1;
  return getCustDatabase()->getDatabase(db)->data.getModelIndex(pendingModel);
}

const char* TELKBase::getStringName() const {
  getEntity()->assertReadEnabled();
  return pendingStringName ? pendingStringName : stringName;
}

const char* TELKBase::getDrawingObject() const {
  getEntity()->assertReadEnabled();
  return pendingDrawingObject ? pendingDrawingObject : drawingObject;
}

unsigned long TELKBase::featureType() const {
  getEntity()->assertReadEnabled();
  return featureType_;
}

char TELKBase::windowNumber() const {
  getEntity()->assertReadEnabled();
  return windowNumber_;
}

// Reports only the committed fields, ignoring pending names, so callers see the names as they were
// before the current edits.
void TELKBase::getOldNames(int& index, char* name, char* object) const {
  getEntity()->assertReadEnabled();
  index = modelIndex;
  if (name) copyField(name, kNameSize, stringName);
  if (object) copyField(object, kNameSize, drawingObject);
}

void TELKBase::getOldNames(char* model, char* name, char* object) const {
  int index = 0;
  getOldNames(index, name, object);
  if (model) copyField(model, kModelNameSize, modelNameAt(index));
}

void TELKBase::setModel(const char* model) {
  char* cut = duplicateCut(model, kModelChars);
  // The cut value is compared with the current one, pending or committed; an equal value neither
  // marks the object nor notifies.
  if (std::strcmp(cut, getModel()) == 0) {
    delete[] cut;
    return;
  }
  getEntity()->assertWriteEnabled();
  stateFlags |= kPropertyChanged;
  // The reactor hub sees the new model before it becomes pending.
  if (notifyEnabled) TELKreact.modelChanging(this, cut);
  replacePending(pendingModel, cut);
}

void TELKBase::setDrawingObject(const char* object) {
  char* cut = duplicateCut(object, kNameChars);
  if (std::strcmp(cut, pendingDrawingObject ? pendingDrawingObject : drawingObject) == 0) {
    delete[] cut;
    return;
  }
  getEntity()->assertWriteEnabled();
  stateFlags |= kPropertyChanged;
  if (notifyEnabled) TELKreact.drawingObjectChanging(this, cut);
  replacePending(pendingDrawingObject, cut);
}

void TELKBase::setStringName(const char* name) {
  char* cut = duplicateCut(name, kNameChars);
  // A nonzero answer from stringNameChanging vetoes the rename, which leaves the name and the
  // flags untouched.
  if (std::strcmp(cut, pendingStringName ? pendingStringName : stringName) == 0 ||
      (notifyEnabled && TELKreact.stringNameChanging(this, cut) != 0)) {
    delete[] cut;
    return;
  }
  getEntity()->assertWriteEnabled();
  stateFlags |= kPropertyChanged;
  replacePending(pendingStringName, cut);
  // stringNameChanged receives the copy that is now pending.
  if (notifyEnabled) TELKreact.stringNameChanged(this, pendingStringName);
}

void TELKBase::setModelIndex(int index) {
  // Any pending model is dropped, so getModel then reports the index set here.
  replacePending(pendingModel, nullptr);
  modelIndex = telkbase::storedModelIndex(index);
}

void TELKBase::setFeatureType(unsigned long type) {
  getEntity()->assertWriteEnabled();
  featureType_ = static_cast<Adesk::UInt32>(type);
}

void TELKBase::setWindowNumber(char number) {
  getEntity()->assertWriteEnabled();
  windowNumber_ = number;
}

// Only bit 0 of copied counts: 3 sets kCopied and 2 clears it.
void TELKBase::setCopied(int copied) {
  if (copied & 1) stateFlags |= kCopied;
  else stateFlags &= ~Adesk::UInt32(kCopied);
}

void TELKBase::resetModified() {
  stateFlags &= ~Adesk::UInt32(kChanged);
  // Only bit 0 of modified is cleared; its other bits stay.
  modified &= ~Adesk::UInt32(1);
}

void TELKBase::resetModifiedNotify() { stateFlags &= ~Adesk::UInt32(kPropertyChanged); }

// The creation mark becomes pending, not restored; a close during undo turns it into restored.
void TELKBase::setZQCreated() {
  stateFlags |= kCreatedPending;
  stateFlags &= ~Adesk::UInt32(kCreatedRestored);
}

int TELKBase::saveImagesByDefault() { return 1; }

void TELKBase::AddTELKBaseClass(AcRxClass* cls, TELKBase* (*getBase)(const AcDbObject*)) {
  // A class already registered is ignored, so its first accessor is kept.
  for (int i = 0; i < baseClasses.length(); ++i)
    if (baseClasses.data[i].cls == cls) return;
  baseClasses.append(baseClassEntry_s{cls, getBase});
}

void TELKBase::RemoveTELKBaseClass(AcRxClass* cls) {
  for (int i = 0; i < baseClasses.length(); ++i)
    if (baseClasses.data[i].cls == cls) {
      baseClasses.removeAt(i);
      return;
    }
}

TELKBase* TELKBase::cast(const AcDbObject* obj) {
  if (obj == nullptr) return nullptr;
  const AcRxClass* cls = obj->isA();
  if (cls == nullptr) return nullptr;
  for (int i = 0; i < baseClasses.length(); ++i) {
    const baseClassEntry_s& e = baseClasses.data[i];
    // The first registered class that obj's class is, or derives from, supplies the accessor, so
    // the order matters when registered classes derive from one another.
    if (e.cls && e.getBase && cls->isDerivedFrom(e.cls)) return e.getBase(obj);
  }
  return nullptr;
}

namespace {
// The message number of the text that names a feature type.
int featureTypeText(unsigned long type) {
  static const struct {
    unsigned long type;
    int text;
  } kTexts[] = {{0, 4148},    {1, 2704},     {2, 3753},     {4, 3218},     {8, 3207},      {16, 6478},    {32, 2950},
                {64, 10084},  {128, 2639},   {256, 2672},   {512, 3040},   {1024, 3038},   {2048, 10085}, {4096, 2777},
                {8192, 5909}, {16384, 3754}, {32768, 3027}, {65536, 3193}, {131072, 15684}};
  // Each listed type is 0 or a single bit; a combination of bits, or any unlisted value, gets the
  // fallback message number.
  for (const auto& t : kTexts)
    if (t.type == type) return t.text;
  return 13763;
}

std::wstring wide(const char* text) {
  // A null text is converted as an empty string.
  StringConv conv(text ? text : "");
  return conv.wideText() ? conv.wideText() : L"";
}
}  // namespace

// Prints model, string name and drawing object as label and value rows with labels padded to 24
// columns, then the feature type's text. Pending names are shown, because the getters prefer them.
void TELKBase::list() const {
  SuiteLink link;
  auto text = [&link](int number) { return wide(link.getText(number)); };
  acutPrintf(L"%-24s : %s\n", text(15168).c_str(), wide(getModel()).c_str());
  acutPrintf(L"%-24s : %s\n", text(15127).c_str(), wide(getStringName()).c_str());
  acutPrintf(L"%-24s : %s\n", text(15126).c_str(), wide(getDrawingObject()).c_str());
  acutPrintf(L"%s ", text(13851).c_str());
  acutPrintf(L"%s\n", text(featureTypeText(featureType())).c_str());
}
