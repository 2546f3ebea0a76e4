#pragma once
// The reactor hub and the named notifiers through which the suite's other modules follow what happens to
// string-like entities. Subscribers (TELKStringReactor) are called for entities of the drawing they asked
// for, of every drawing, or, with no drawing, of the working drawing; a subscriber can veto a string-name
// change. Named notifiers are plain callbacks called, in name order, for objects of the working drawing.
#include "ArrayClass.h"
#include "adesk/AcArray.h"
#include "ge/AcGeMatrix3d.h"
#include "ge/AcGeVector3d.h"

class AcDbEntity;
class AcDbDatabase;
class TELKBase;

// Every member is empty and stringNameChanging answers 0 (no veto). The slot order is part of the
// interface between the modules; there is no virtual destructor.
class TELKStringReactor {
 public:
  virtual void colourChanged(AcDbEntity*) {}
  virtual void linetypeChanged(AcDbEntity*) {}
  virtual void linetypeScaleChanged(AcDbEntity*) {}
  virtual void layerChanged(AcDbEntity*) {}
  virtual void gripEdited(AcDbEntity*, const AcArray<int>&, const AcGeVector3d&) {}
  virtual void stretched(AcDbEntity*, const AcArray<int>&, const AcGeVector3d&) {}
  virtual void transformedBy(AcDbEntity*, const AcGeMatrix3d&) {}
  virtual void erased(AcDbEntity*, int) {}
  virtual void added(AcDbEntity*) {}
  virtual void loaded(AcDbEntity*) {}
  virtual void removed(AcDbEntity*) {}
  virtual void modified(AcDbEntity*) {}
  virtual void exploding(const AcDbEntity*) {}
  virtual void modelChanging(TELKBase*, const char*) {}
  virtual void stringNameChanged(TELKBase*, const char*) {}
  virtual int stringNameChanging(TELKBase*, const char*) { return 0; }
  virtual void drawingObjectChanging(TELKBase*, const char*) {}

 protected:
  ~TELKStringReactor() = default;
};

class TELKReactor {
 public:
  struct reactorEntry_s {
    TELKStringReactor* reactor;
    int enabled;
    int allDatabases;
    const AcDbDatabase* database;
  };

  TELKReactor() = default;
  TELKReactor(const TELKReactor& other) : entries(other.entries) {}
  TELKReactor& operator=(const TELKReactor& other) {
    entries = other.entries;
    return *this;
  }
  ~TELKReactor() = default;

  void addReactor(TELKStringReactor* reactor, int allDatabases, const AcDbDatabase* database);
  void removeReactor(TELKStringReactor* reactor);

  void colourChanged(AcDbEntity* ent);
  void linetypeChanged(AcDbEntity* ent);
  void linetypeScaleChanged(AcDbEntity* ent);
  void layerChanged(AcDbEntity* ent);
  void gripEdited(AcDbEntity* ent, const AcArray<int>& indices, const AcGeVector3d& offset);
  void stretched(AcDbEntity* ent, const AcArray<int>& indices, const AcGeVector3d& offset);
  void transformedBy(AcDbEntity* ent, const AcGeMatrix3d& xform);
  void erased(AcDbEntity* ent, int erasing);
  void added(AcDbEntity* ent);
  void loaded(AcDbEntity* ent);
  void removed(AcDbEntity* ent);
  void modified(AcDbEntity* ent);
  void exploding(const AcDbEntity* ent);
  void modelChanging(TELKBase* base, const char* newModel);
  void stringNameChanged(TELKBase* base, const char* newName);
  int stringNameChanging(TELKBase* base, const char* newName);
  void drawingObjectChanging(TELKBase* base, const char* newDrawingObject);

  ArrayClass<reactorEntry_s> entries;

 private:
  template <class F>
  void forward(const AcDbEntity* ent, F call);
};

extern TELKReactor TELKreact;
TELKReactor* getTELKReact();

enum custNotifyType {
  custAdded = 0,
  custRemoved = 1,
  custErased = 2,
  custUnerased = 3,
  custModified = 4,
  custExploding = 6,
  custRenamed = 9,
  custLoaded = 10,
};

using custNotifyCallback = int (*)(custNotifyType, TELKBase*);

struct custNotify_s {
  char name[10];  // at most 9 characters; a longer name is cut, and looked up in its cut form
  char enabled;
  custNotifyCallback callback;
};

void addCustomNotify(const char* name, custNotifyCallback callback);
void removeCustomNotify(const char* name);
void enableCustomNotify(const char* name, char enabled);
int callNotifiers(custNotifyType type, TELKBase* object);
// The notifier list, kept sorted by name (byte-wise).
AcArray<void*>& customNotifiers();
