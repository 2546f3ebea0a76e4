#pragma once
// TELKXSectionStyle: how a cross section draws the models of its data object, one line style per model
// prefix, and whether the chainage label is drawn. Stored under "TELKDict"/"TELKXSectionStyles"/<name>.
//
// The class carries no DXF data of its own: in DXF it files only its host base class's data.
#include "ArrayClass.h"
#include "TwoNameClass.h"
#include "db/AcDbObject.h"
#include "db/AcDbObjectId.h"

class AcDbDatabase;

class TELKXSectionStyle : public AcDbObject {
 public:
  ZQ_DECLARE_TWO_NAME_MEMBERS(TELKXSectionStyle);

  enum { kVersion = 3 };

  struct line {
    short colour = 0;       // colour index; 0: the section's own colour
    AcDbObjectId linetype;  // a linetype table record, possibly "BYLAYER" or "BYBLOCK"
    double scale = 1.0;     // linetype scale
    int flag = 0;           // non-zero: drawn while dragged, and its vertices are grip points
    char prefix = 0;        // the model prefix it applies to
  };

  TELKXSectionStyle();
  TELKXSectionStyle(const TELKXSectionStyle& other);
  TELKXSectionStyle& operator=(const TELKXSectionStyle& other);
  ~TELKXSectionStyle() override;

  void empty();
  void setAllStyles(const ArrayClass<line>& lines);
  const ArrayClass<line>& getAllStyles() const;
  void setDrawChainage(int draw);
  int getDrawChainage() const;
  // The first line for prefix copied into out, 1; 0 and out unchanged when none.
  int getStyle(char prefix, line& out) const;
  // Sets colour, linetype and scale of the line for prefix (its flag stays) and answers 1, or appends a new
  // line (flag 0) and answers 0.
  int addStyle(char prefix, unsigned short colour, const AcDbObjectId& linetype, double scale);

  // Adds style under "TELKDict"/"TELKXSectionStyles"/<name> of db (null: the working drawing), creating the
  // dictionaries as needed; the object is left open. eOk when stored; otherwise an error status and the
  // object stays the caller's.
  static Acad::ErrorStatus addStyle(TELKXSectionStyle*& style, const char* name, AcDbDatabase* db = nullptr);
  static AcDbObjectId getStyleId(const char* name, AcDbDatabase* db = nullptr);

  Acad::ErrorStatus getClassID(_GUID* pClsid) const override;
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;

  ArrayClass<line> styles{0};
  int drawChainage = 0;
};
