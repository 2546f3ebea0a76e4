// The sample's cross sections of the centre line CL01 at chainages 0, 40 and 80: a flat existing ground
// falling gently to the right and a road of two 3.5 m lanes with kerbs and cut or fill batters, the design
// drawn while dragging; the sections at chainages 40 and 80 stand to the right of the profiles, drawn at
// twice their size with the levels exaggerated twice.
#include "SampleSections.h"

#include "DrawingBuilders.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "TELKXSectionStyle.h"
#include "db/AcDbLinetypeTable.h"

namespace {

struct Level {
  double offset, z;
};

bool attach(AcDbObjectId notifier, AcDbObjectId reactor) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, notifier, AcDb::kForWrite) != Acad::eOk) return false;
  const bool ok = obj->addPersistentReactor(reactor) == Acad::eOk;
  obj->close();
  return ok;
}

AcDbObjectId byLayer(AcDbDatabase& db) {
  AcDbObjectId id;
  AcDbLinetypeTable* table = nullptr;
  if (db.getLinetypeTable(table, AcDb::kForRead) != Acad::eOk) return id;
  table->getAt(L"BYLAYER", id);
  table->close();
  return id;
}

void addModel(TELKXSecData& data, char prefix, std::initializer_list<Level> points, const char* label) {
  data.setModel(prefix);
  // Plan x and y positive: no drawing breaks.
  for (const Level& p : points) data.addPoint(AcGePoint3d(1, 1, p.z), p.offset, label);
}

}  // namespace

bool addSampleSections(AcDbDatabase& db) {
  auto* data = new TELKXSecData;
  data->setSectionModel("CL01 SECTIONS");
  data->setRefModel("DESIGN");
  data->setRefString("CL01");
  data->setModel("EXISTING", "Existing ground", 'E');
  data->setModel("DESIGN", "Design road", 'D');
  const double centre[] = {10.0, 10.8, 11.2};
  const double ground[] = {9.6, 10.1, 10.9};
  for (int i = 0; i < 3; ++i) {
    const double c = centre[i], g = ground[i];
    data->setChainage(40.0 * i);
    addModel(*data, 'E', {{-12, g + 0.3}, {-4, g + 0.1}, {0, g}, {5, g - 0.1}, {12, g - 0.3}}, "EG");
    const double edge = c - 0.07, kerb = edge + 0.15;
    addModel(*data, 'D',
             {{-12, g + 0.3},
              {-5.5, kerb},
              {-3.5, kerb},
              {-3.5, edge},
              {0, c},
              {3.5, edge},
              {3.5, kerb},
              {5.5, kerb},
              {12, g - 0.3}},
             "CL01");
  }
  if (TELKXSecData::addData(data, "CL01 SECTIONS", &db) != Acad::eOk) {
    delete data;
    return false;
  }
  const AcDbObjectId dataId = data->objectId();
  data->close();

  auto* style = new TELKXSectionStyle;
  style->addStyle('E', 3, byLayer(db), 1.0);
  style->addStyle('D', 1, byLayer(db), 1.0);
  ArrayClass<TELKXSectionStyle::line> lines = style->getAllStyles();
  lines[1].flag = 1;  // the design is drawn while dragging and has grips
  style->setAllStyles(lines);
  style->setDrawChainage(1);
  if (TELKXSectionStyle::addStyle(style, "SAMPLE", &db) != Acad::eOk) {
    delete style;
    return false;
  }
  const AcDbObjectId styleId = style->objectId();
  style->close();

  for (int i = 0; i < 2; ++i) {
    auto* section = new TELKXSection;
    section->setCrossObjectId(dataId);
    section->setStyleId(styleId);
    section->setChainage(40.0 * (i + 1));
    section->setOrigin(AcGePoint3d(330, 320 + 40 * i, 0));
    section->setDatm(9.0);
    section->setVertE(2.0);
    section->setScale(2.0);
    const AcDbObjectId id = appendToModelSpace(db, section);
    if (id.isNull() || !attach(dataId, id) || !attach(styleId, id)) return false;
  }
  return true;
}
