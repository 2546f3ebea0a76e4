#pragma once
// A drawing's link to the suite: the project definition (dpf) file, project name, sheet number, the model-name
// table to which every string-like entity refers by index, and a viewport table. One is stored per drawing
// under "TelkDict" / "TelkData"; the per-drawing record holds the working copy.
//
// Limits: a model name holds at most 32 characters (a longer one is cut, and the cut form is what is stored
// and compared); indices above 254 name no model; dpf and project names hold at most 259 characters.
#include "ArrayClass.h"
#include "TwoNameClass.h"
#include "db/AcDbObject.h"
#include "ge/AcGeMatrix3d.h"

class TELKData : public AcDbObject {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKData);

  struct vport_s {
    AcDbObjectId id;
    AcGeMatrix3d matrix;
    unsigned char flag = 0;
  };
  using ModelName = char[33];
  enum { kMaxModelIndex = 254, kNameSize = 33, kPathSize = 260 };

  TELKData();
  explicit TELKData(const char* dpfName);
  TELKData(const char* dpfName, const char* projName, int sheetNumber);
  TELKData(const TELKData& other);
  TELKData& operator=(const TELKData& other);
  ~TELKData() override;

  const char* getdpfName() const;
  const char* getProjName() const;
  int getSheetNumber() const;
  Acad::ErrorStatus setdpfName(const char* name);
  void setProjName(const char* name);
  void setSheetNumber(int sheet);
  int isDPF() const { return isDpf; }
  void updateIsDPF();

  int numModels() const;
  const char* getModelName(int i) const;
  int getModelIndex(const char* name);
  int appendModel(const char* name);
  void renameModel(const char* oldName, const char* newName);
  int removeModel(const char* name);

  int getVPortNum(const AcDbObjectId& id) const;
  Acad::ErrorStatus getTELKVPort(int i, AcDbObjectId& id, AcGeMatrix3d& matrix, unsigned char& flag) const;
  Acad::ErrorStatus setTELKVPort(int i, const AcDbObjectId& id, const AcGeMatrix3d& matrix, unsigned char flag);

  void empty();

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  ArrayClass<vport_s> vports;
  char dpfName[kPathSize];
  ArrayClass<ModelName> modelNames;
  int sheetNumber;
  char projName[kPathSize];
  int isDpf;

  // The filed layout, described once for the four filers (framework/filing). Filed holds what a record
  // carries besides the object's fields.
  enum { kVersion = 3, kNewestReadable = 4 };
  struct Filed {
    Adesk::UInt16 version = kVersion;
    bool viewports = true;  // the record holds the viewport table
    Adesk::UInt16 imperial = 0;
    double scale = 0;
  };
  template <class F, class Self>
  static void fields(F& f, Self& self, Filed& filed);

 private:
  void copyFields(const TELKData& other);
  template <class In>
  Acad::ErrorStatus readFrom(In in);
};

// Copies text into a fixed field, cut to fit and always terminated; the rest of the field is cleared.
void copyCut(char* field, std::size_t fieldSize, const char* text);
