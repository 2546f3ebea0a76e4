#pragma once
// TELKBase: the mixin (second base class) that gives every string-like entity the suite's identity of a
// string: a model (an index into the drawing's model-name table of TELKData), a four-character string name
// and drawing object, a window number and a feature type. Name changes stay pending until the entity is
// closed, where they are committed and announced to the reactor hub and the named notifiers.
//
// The entity forwards the host's filing, close, goodbye, hand-over and clone calls to the members of the
// same names here. The field order and the order of the virtual members are part of the interface between
// the modules: the automation and user-interface modules call the first six virtuals by their slot.
//
// Stored names are always in their cut form (model names 32 characters, string names and drawing objects
// four), and the setters compare and keep the cut form, so a long name maps to one table entry. A model
// index that the 8-bit field cannot hold (above 254) is stored as 255, "no model", never wrapped.
#include "ArrayClass.h"
#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"
#include "db/AcDbObjectId.h"

class AcDbEntity;
class AcDbObject;
class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbIdMapping;
class AcRxClass;
class AcRxObject;

class TELKBase {
 public:
  // The bits of stateFlags.
  enum StateBits : Adesk::UInt32 {
    kAnnounced = 0x1,          // announced as added or loaded
    kAnnouncedMore = 0x2,      // tested together with kAnnounced
    kLoading = 0x4,            // read from a file and not yet closed
    kChanged = 0x8,            // the entity's data changed since its last close
    kCopied = 0x10,            // a copy: gets fresh names
    kIgnoreModified = 0x40,    // the last grip or stretch edit changed no string geometry
    kPropertyChanged = 0x80,   // a name or a host property changed since the last close
    kCreatedPending = 0x100,   // created by the suite; the next undo record carries the mark
    kCreatedRestored = 0x200,  // the mark came back from an undo record
    kNotifySuspended = 0x400,  // notifyEnabled held at 0 until the next close
    kSavedNotify = 0x800,      // notifyEnabled before the suspension
  };
  enum { kNoModel = 255, kFilingVersion = 8, kModelNameSize = 33, kNameSize = 5 };

  struct baseClassEntry_s {
    AcRxClass* cls;
    TELKBase* (*getBase)(const AcDbObject*);
  };

  TELKBase();
  TELKBase(const char* model, const char* stringName, const char* drawingObject);
  TELKBase(const TELKBase& other);
  TELKBase& operator=(const TELKBase& other);
  ~TELKBase();

  // Virtual members, in slot order.
  virtual const AcDbEntity* getEntity() const = 0;
  virtual AcDbEntity* getEntity() = 0;
  virtual void setModelIndex(int index);
  virtual void setModel(const char* model);
  virtual void setDrawingObject(const char* drawingObject);
  virtual void setStringName(const char* stringName);
  virtual void list() const;
  virtual int saveImagesByDefault();
  virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
  virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
  virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
  virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
  virtual void goodbye(const AcDbObject* dbObj);
  virtual Acad::ErrorStatus subClose();
  virtual Acad::ErrorStatus subHandOverTo(AcDbObject* newObject);
  virtual Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap, int isPrimary) const;
  virtual Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        int isPrimary) const;

  // Reading (each asserts that the entity is open for read).
  const char* getModel() const;
  int getModelIndex() const;
  const char* getStringName() const;
  const char* getDrawingObject() const;
  unsigned long featureType() const;
  char windowNumber() const;
  // The committed values, pending ones ignored. Buffers: 33 bytes for the model, 5 for each name.
  void getOldNames(int& index, char* stringName, char* drawingObject) const;
  void getOldNames(char* model, char* stringName, char* drawingObject) const;

  // Flag queries (no assertion).
  int Notify() const { return notifyEnabled; }
  int isCopied() const { return (stateFlags & kCopied) != 0; }
  int isIgnoreModified() const { return (stateFlags & kIgnoreModified) != 0; }
  Adesk::UInt16 getModified() const { return static_cast<Adesk::UInt16>(modified & 1); }
  Adesk::UInt8 isZQCreated() const { return (stateFlags & (kCreatedPending | kCreatedRestored)) == kCreatedRestored; }

  // Writing.
  void setFeatureType(unsigned long type);
  void setWindowNumber(char number);
  void setCopied(int copied);
  void resetModified();
  void resetModifiedNotify();
  void setZQCreated();
  static void setNoUndoNotify(unsigned char value) { noUndoNotify = value; }

  // The class registry through which the TELKBase part of any database object is found.
  static void AddTELKBaseClass(AcRxClass* cls, TELKBase* (*getBase)(const AcDbObject*));
  static void RemoveTELKBaseClass(AcRxClass* cls);
  static TELKBase* cast(const AcDbObject* obj);

  // Fields, in this order.
  Adesk::UInt8 modelIndex;
  char drawingObject[kNameSize];
  char stringName[kNameSize];
  char windowNumber_;
  Adesk::UInt32 featureType_;
  Adesk::UInt32 modified;
  Adesk::UInt32 stateFlags;
  char* pendingModel;
  char* pendingStringName;
  char* pendingDrawingObject;
  int notifyEnabled;

  // Process-wide statics.
  static Adesk::UInt16 baseVersion;  // the filing version of the TELKBase part read last
  static Adesk::UInt8 noUndoNotify;  // written into every undo record
  static ArrayClass<baseClassEntry_s> baseClasses;
  static AcDbObjectId lastBagObject;  // the last object whose TELKBase part went to a bag filer

 private:
  // Reading a record: the source of a copy or clone, the marks of an undo record.
  void adoptSource(const TELKBase* source);
  void adoptUndoMarks(Adesk::UInt8 mark, Adesk::UInt8 suspend);
  // The model name of an index in the table of this entity's drawing (the working drawing when it has
  // none); "" when the index names no model.
  const char* modelNameAt(int index) const;
};
