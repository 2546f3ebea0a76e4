#pragma once
// TELKXSecData: the cross-section data of one run of sections, stored under "TELKDict"/"TELKXData"/<name>.
// It holds a model list (description, name, one-letter prefix) and a list of chainages sorted ascending, each
// with the points of the section through every model. Section entities (TELKXSection) draw one chainage
// each and register at it; the first id registered at a chainage is its master. The registrations, the
// chainages' version counters and the two current indices live in memory only.
//
// Limits: names are cut to their fields (section and reference model 32 characters, reference string 4,
// model text 128, model name 32, point label 4) and always terminated, from setters and from files.
// A point's signs of x and y are drawing flags: x < 0 with y > 0 ends a drawn run, x > 0 with y < 0 starts
// the next.
//
// The class carries no DXF data of its own: in DXF it files only its host base class's data.
#include "ArrayClass.h"
#include "TwoNameClass.h"
#include "adesk/AcArray.h"
#include "db/AcDbObject.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGePoint3d.h"

class AcDbDatabase;

struct XSecPoint {
  AcGePoint3d point;    // z is the level
  double offset = 0.0;  // across the section, 0 on the centre line
  char label[5] = {};   // up to four characters of a string name; the fifth byte stays 0
};

// The data object's names (a record of version 1 carries none).
struct TELKXSecDataNames {
  enum { kModelNameSize = 33, kRefStringSize = 5 };
  char sectionModel[kModelNameSize] = {};
  char refModel[kModelNameSize] = {};
  char refString[kRefStringSize] = {};
};

// What the data object files: its names and its two lists. A base of the object, so a reader's copy holds
// them under the object's own member names.
struct TELKXSecDataFiled : TELKXSecDataNames {
  enum { kTextSize = 129, kLabelSize = 5 };
  struct ChainageModelName {
    char text[kTextSize] = {};
    char name[kModelNameSize] = {};
    char prefix = 0;
  };
  using XSec = ArrayPtrClass<XSecPoint>;
  struct Chainages {
    double chainage = 0.0;
    int version = 0;                  // raised each time the points are replaced as a whole; not filed
    ArrayPtrClass<XSec> models;       // entry i: the points of model i (may be shorter than the model list)
    AcArray<AcDbObjectId> ids{0, 8};  // registered sections, the first the master; not filed
    double deflection = 0.0;
  };

  ArrayPtrClass<ChainageModelName> models{0};
  ArrayPtrClass<Chainages> chainages{0};
};

class TELKXSecData : public AcDbObject, public TELKXSecDataFiled {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKXSecData);

  // The layout's version word (DWG only): written as kVersion, read up to it.
  enum { kVersion = 3 };

  TELKXSecData();
  TELKXSecData(const TELKXSecData& other);
  TELKXSecData& operator=(const TELKXSecData& other);
  ~TELKXSecData() override;

  // ---- names (cut to their fields) ----
  void setSectionModel(const char* name);
  const char* getSectionModel() const;
  void setRefModel(const char* name);
  const char* getRefModel() const;
  void setRefString(const char* name);
  const char* getRefString() const;

  // ---- lists ----
  const ArrayPtrClass<ChainageModelName>& getModels() const { return models; }
  const ArrayPtrClass<Chainages>& getChainages() const { return chainages; }
  int getChainageIndex(double chainage) const;
  int getModelIndex(const char* name) const;
  int getModelIndexFromPrefix(char prefix) const;
  ArrayPtrClass<XSec>* getChainage(double chainage);
  const ArrayPtrClass<XSec>* getChainage(double chainage) const;
  void getChainage(double chainage, ArrayPtrClass<XSec>& copy) const;
  int chainageVersion(double chainage) const;
  void setDeflection(double chainage, double value);
  double getDeflection(double chainage) const;
  void empty();

  // ---- building (no write assertion: the caller holds the object open for write) ----
  int setModel(const char* name, const char* text, char prefix);
  int setModel(char prefix);
  int setChainage(double chainage);
  void setChainage(double chainage, const ArrayPtrClass<XSec>& list);
  int addPoint(AcGePoint3d point, double offset, const char* label);
  int currentChainageIndex() const { return currentChainage; }
  int currentModelIndex() const { return currentModel; }

  // ---- registration of section entities (no access assertion) ----
  // An id already registered at the chainage is not added again; a removal counts only an id it found.
  // removeObjectId is the removal of an erased section: when it takes the last registration, the data
  // object erases itself. releaseObjectId is a section leaving the chainage (a new chainage or data
  // object): the run and its data stay, also when no registration is left.
  void addObjectId(const double& chainage, const AcDbObjectId& id);
  void removeObjectId(const double& chainage, const AcDbObjectId& id);
  void releaseObjectId(const double& chainage, const AcDbObjectId& id);
  int graphicsIndex(const double& chainage, const AcDbObjectId& id) const;
  int registrations() const { return registeredCount; }

  // ---- storage ----
  // Adds data under "TELKDict"/"TELKXData"/<name> of db (null: the working drawing), creating the
  // dictionaries as needed; the object is left open. eOk when stored; otherwise an error status and the
  // object stays the caller's (not in the drawing).
  static Acad::ErrorStatus addData(TELKXSecData*& data, const char* name, AcDbDatabase* db = nullptr);
  static AcDbObjectId getDataId(const char* name, AcDbDatabase* db = nullptr);

  // ---- volumes ----
  // Cut (r5) and fill (r6) between two chainages through the outside volume calculator; 1 when it reports
  // success. An absent chainage answers 0 and leaves the results alone; an absent calculator or an empty
  // point set sets all six to 0 and answers 0.
  int getVolumes(double chainage1, double chainage2, char existingPrefix, char proposedPrefix, double& r1, double& r2,
                 double& r3, double& r4, double& r5, double& r6) const;

  // ---- host protocol ----
  Acad::ErrorStatus getClassID(_GUID* pClsid) const override;
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;

  int currentChainage = 0;
  int currentModel = 0;
  int registeredCount = 0;

 private:
  void copyFields(const TELKXSecData& other);
  // Removes the id's registration at the chainage; true when that was the last registration.
  bool dropObjectId(double chainage, const AcDbObjectId& id);
  Chainages* findChainage(double chainage);
  const Chainages* findChainage(double chainage) const;
};
