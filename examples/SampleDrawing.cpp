// Builds the sample drawing as the suite's programs do: the host starts and loads the object module, a
// drawing gets two models, the linetypes, text style and symbol blocks the strings use, and strings with
// several style segments, breaks, texts, symbols and pips, hatched strings, a centre line's profiles, and the
// survey surface triangulated from the first strings (banded, with flow arrows), then the centre line's
// cross sections with their data and style objects; it is then saved as
// OUT/sample.sdwg and OUT/sample.dxf.
//
// Usage: zq_sample_drawing OUT_FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CTELKARXDatabaseInfo.h"
#include "DrawingBuilders.h"
#include "SampleHatches.h"
#include "SampleProfiles.h"
#include "SampleSections.h"
#include "SurveySurface.h"
#include "TELKMacro.h"
#include "TELKRaster.h"
#include "TELKString.h"
#include "TELKTriangle.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ed/AcApDocManager.h"
#include "host/HostStandIn.h"
#include "rx/AcRxDynamicLinker.h"
#include "win/WinPath.h"

namespace {

struct Styles {
  AcDbObjectId kerb, fence, labels, tree, pit;
};

// An existing-ground kerb line: two segments (surveyed and two-dimensional), a gap and a shared-vertex
// break, chainage labels and gully pits.
TELKString* kerbLine(const Styles& s) {
  auto* str = new TELKString;
  str->setModel("EXISTING");
  str->setStringName("KB01");
  str->setFeatureType(2);
  const double levels[] = {10.25, 10.31, -999, 10.42, 10.48, 10.55};
  for (int i = 0; i < 6; ++i) str->appendPoint(AcGePoint3d(100 + 10 * i, 200 + 2 * i, levels[i]));
  str->appendDiscontinuity(2);
  str->appendDiscontinuity(-4);
  str->styles.data[0].macroId = s.kerb;
  str->setLineColour(1);
  str->setLineThickness(0.35);
  str->startNextStyle();
  for (int i = 0; i < 3; ++i) str->appendPoint(AcGePoint3d(160 + 8 * i, 212 + i, -998));
  str->setLineColour(8);
  str->setLineScale(AcGeScale2d(0.5, 0));

  TelkText chainage;
  chainage.textStyleId = s.labels;
  chainage.height = 1.8;
  chainage.widthFactor = 0.9;
  for (int i = 0; i < 3; ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "CH 0+%03d", 20 * i);
    str->appendText(chainage, TelkTextElement(label, AcGePoint3d(100 + 20 * i, 197 + 4 * i, 10.3), 0.2));
  }
  TelkSymbol gully;
  gully.blockId = s.pit;
  gully.colour = 4;
  gully.size = AcGePoint3d(0.6, 0.6, 1);
  str->appendSymbol(gully, TelkSymbolElement{AcGePoint3d(120, 204, 10.31), 0.2});
  str->appendSymbol(gully, TelkSymbolElement{AcGePoint3d(150, 210, 10.48), 0.2});
  str->appendPip(AcGePoint3d(110, 201, 0), AcGePoint3d(110, 203, 0));
  return str;
}

// A design fence line with a smoothed segment and trees along it.
TELKString* fenceLine(const Styles& s) {
  auto* str = new TELKString;
  str->setModel("DESIGN");
  str->setStringName("FN01");
  str->setFeatureType(64);
  for (int i = 0; i < 8; ++i) str->appendPoint(AcGePoint3d(100 + 12 * i, 240 + (i % 3), 11 + 0.1 * i));
  str->styles.data[0].macroId = s.fence;
  str->setCurveFit(0.05);
  str->appendDiscontinuity(5);
  str->startNextStyle();
  for (int i = 0; i < 4; ++i) str->appendPoint(AcGePoint3d(196 + 6 * i, 242 - i, 11.8));
  str->setLineColour(3);
  str->setLineThickness(AcDb::kLnWt050);

  TelkSymbol tree;
  tree.blockId = s.tree;
  tree.size = AcGePoint3d(2.5, 2.5, 1);
  for (int i = 0; i < 4; ++i) str->appendSymbol(tree, TelkSymbolElement{AcGePoint3d(104 + 20 * i, 236, 11), 0});
  TelkText name;
  name.textStyleId = s.labels;
  name.colour = 2;
  name.height = 2.5;
  name.widthFactor = 1;
  str->appendText(name, TelkTextElement("Boundary fence", AcGePoint3d(130, 246, 11.4), 0));
  str->appendPip(AcGePoint3d(136, 239, 0), AcGePoint3d(136, 243, 0));
  str->appendPip(AcGePoint3d(172, 239, 0), AcGePoint3d(172, 243, 0));
  return str;
}

// A design channel centre line in three segments of its own colours.
TELKString* channel(const Styles& s) {
  auto* str = new TELKString;
  str->setModel("DESIGN");
  str->setStringName("CL01");
  str->setFeatureType(16);
  for (int k = 0; k < 3; ++k) {
    if (k > 0) str->startNextStyle();
    for (int i = 0; i < 4; ++i) str->appendPoint(AcGePoint3d(100 + 30 * k + 10 * i, 280 - 3 * k, 9.5 - 0.05 * i));
    str->setLineColour(5 + k);
    if (k == 1) str->styles.data[1].macroId = s.kerb;
  }
  TelkText level;
  level.textStyleId = s.labels;
  level.height = 1.2;
  level.widthFactor = 1;
  str->appendText(level, TelkTextElement("9.50", AcGePoint3d(100, 282, 9.5), 0));
  str->appendText(level, TelkTextElement("9.35", AcGePoint3d(190, 276, 9.35), 0));
  return str;
}

// Two strings carrying the suite's geometry text (group-1000 items of the Xrecord "ZQACGEOM" in their
// extension dictionaries): a road centre line laid out as straight, curve of radius 30 and straight (codes
// PBT, PC, PT, PAT), and a verge whose text opens with a chainage header. False when one cannot be added.
bool addGeometryStrings(AcDbDatabase& db) {
  struct Record {
    double x, y, chainage, bearing, radius;
    const char* code;
  };
  auto wide = [](const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); };
  auto add = [&db, &wide](const char* model, const char* name, const std::vector<AcGePoint3d>& points,
                          const char* header, const std::vector<Record>& records) {
    auto* str = new TELKString;
    str->setModel(model);
    str->setStringName(name);
    str->setFeatureType(16);
    for (const AcGePoint3d& p : points) str->appendPoint(p);
    str->setLineColour(1);
    const AcDbObjectId id = appendToModelSpace(db, str);
    if (id.isNull() || acdbOpenObject(str, id, AcDb::kForWrite) != Acad::eOk) return false;
    str->createExtensionDictionary();
    const AcDbObjectId dictId = str->extensionDictionary();
    str->close();
    AcDbDictionary* dict = nullptr;
    if (acdbOpenObject(dict, dictId, AcDb::kForWrite) != Acad::eOk) return false;
    resbuf* chain = acutBuildList(1000, wide(header).c_str(), 0);
    resbuf* tail = chain;
    for (const Record& r : records) {
      char item[160];
      std::snprintf(item, sizeof item, ")%.3f,%.3f,%.3f,%.3f,%.9f,%.1f,0.000,0,%s,,(", r.x, r.y,
                    12.0 + r.chainage / 100, r.chainage, r.bearing, r.radius, r.code);
      tail->rbnext = acutBuildList(1000, wide(item).c_str(), 0);
      tail = tail->rbnext;
    }
    auto* xrec = new AcDbXrecord;
    xrec->setFromRbChain(*chain);
    acutRelRb(chain);
    AcDbObjectId xid;
    const bool stored = dict->setAt(L"ZQACGEOM", xrec, xid) == Acad::eOk;
    if (stored) xrec->close();
    else delete xrec;
    dict->close();
    return stored;
  };
  const double pi = 3.14159265358979323846, arc = 30 * pi / 2;
  std::vector<AcGePoint3d> road;
  for (int i = 0; i <= 2; ++i) road.emplace_back(300, 200 + 30 * i, 12 + 0.3 * i);
  for (int i = 1; i <= 3; ++i)
    road.emplace_back(330 + 30 * std::cos(pi - i * pi / 6), 260 + 30 * std::sin(pi - i * pi / 6), 12.6 + 0.1 * i);
  for (int i = 1; i <= 2; ++i) road.emplace_back(330 + 25 * i, 290, 12.9 + 0.2 * i);
  const bool roadAdded = add("DESIGN", "RD01", road, "RD01",
                             {{300, 200, 0, 0, 999999.9, "PBT"},
                              {300, 260, 60, 0, 30, "PC"},
                              {330, 290, 60 + arc, pi / 2, 999999.9, "PT"},
                              {380, 290, 110 + arc, pi / 2, 999999.9, "PAT"}});
  std::vector<AcGePoint3d> verge;
  for (int i = 0; i <= 4; ++i) verge.emplace_back(290, 200 + 15 * i, 11.8);
  return roadAdded && add("EXISTING", "VG01", verge, "VG01 CHAINAGE(M)",
                          {{290, 200, 0, 0, 999999.9, "PBT"}, {290, 260, 60, 0, 999999.9, "PAT"}});
}

// The suite's linetype definitions: the kerb drawn as a macro with ticks on its low side, and two dash
// patterns, plain and ticked, which a design ditch uses segment by segment. Answers false when one is not
// stored or the ditch is not added.
bool addLinetypeDefinitions(AcDbDatabase& db) {
  AcArray<int> kerb;
  for (int v : {0, 0, 3, 100, 0, 2, 50, 0, 3, 50, -25, 2, 100, 0, -1}) kerb.append(v);
  AcArray<double> plain, ticked;
  for (double v : {1.5, 0.75, 0.0, 0.5, 0.75}) plain.append(v);
  for (double v : {2.0, 1.0, 1.5707963267948966, 0.8, 1.0}) ticked.append(v);
  const struct {
    const char* name;
    TELKMacro* macro;
  } definitions[] = {
      {"KERB", new TELKMacro(kerb, 1)}, {"DASHED", new TELKMacro(plain, 0)}, {"TICKED", new TELKMacro(ticked, 0)}};
  bool stored = true;
  for (const auto& d : definitions) {
    TELKMacro* macro = d.macro;
    if (TELKMacro::addToDictionary(d.name, macro, &db) == Acad::eOk) {
      macro->close();
    } else {
      stored = false;
      if (macro->objectId().isNull()) delete macro;
      else macro->close();
    }
  }
  // Storing made the host linetypes the segments refer to.
  AcDbObjectId dashed, tick;
  AcDbLinetypeTable* linetypes = nullptr;
  if (db.getLinetypeTable(linetypes, AcDb::kForRead) == Acad::eOk) {
    linetypes->getAt(L"DASHED", dashed);
    linetypes->getAt(L"TICKED", tick);
    linetypes->close();
  }
  auto* ditch = new TELKString;
  ditch->setModel("DESIGN");
  ditch->setStringName("DT01");
  ditch->setFeatureType(32);
  for (int k = 0; k < 4; ++k) {
    if (k > 0) ditch->startNextStyle();
    for (int i = 0; i < 4; ++i)
      ditch->appendPoint(AcGePoint3d(100 + 24 * k + 8 * i, 300 + 4 * k + 1.5 * (i % 2), 9 - 0.1 * k));
    ditch->styles.data[k].macroId = k % 2 == 0 ? dashed : tick;
    ditch->setLineScale(AcGeScale2d(1, 1));
    ditch->setLineColour(k % 2 == 0 ? 5 : 30);
  }
  return stored && !appendToModelSpace(db, ditch).isNull();
}

// The survey photograph under the design model's road, as the suite places its imagery: a raster with the
// model's identity, shown in plan as its frame. False when the raster class is missing or it cannot be added.
bool addSurveyImage(AcDbDatabase& db) {
  if (TELKRaster::desc() == nullptr) return false;
  auto* image = new TELKRaster;
  if (image->setOrientation(AcGePoint3d(270, 180, 0), AcGeVector3d(140, 0, 0), AcGeVector3d(0, 130, 0)) != Acad::eOk) {
    delete image;
    return false;
  }
  image->setModel("DESIGN");
  image->setStringName("IM01");
  image->setDrawingObject("PHOT");
  return !appendToModelSpace(db, image).isNull();
}

std::string ownFolder() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): an exception ends the program
  if (argc != 2) {
    std::fprintf(stderr, "usage: zq_sample_drawing OUT_FOLDER\n");
    return 2;
  }
  const std::string out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);

  HostOptions options;
  options.moduleFolders = {ownFolder()};
  hostStart(options);
  std::wstring module = winstub::windowsPathFromLinux(ownFolder() + "/ZQACCust17.dbx");
  if (!acrxLoadModule(module.c_str(), false, false)) {
    std::fprintf(stderr, "zq_sample_drawing: cannot load the object module\n");
    hostQuit();
    return 1;
  }

  int status = 0;
  {
    AcDbDatabase db;
    AcApDocument* doc = acDocManager->appendDocument(&db, L"Sample.dwg");
    databaseData_s* rec = getCustDatabase()->getDatabase(&db);
    rec->data.getModelIndex("EXISTING");
    rec->data.getModelIndex("DESIGN");

    Styles s;
    s.kerb = addLinetype(db, L"KERB");
    s.fence = addLinetype(db, L"FENCE");
    s.labels = addTextStyle(db, L"LABELS");
    s.tree = addBlock(db, L"TREE");
    s.pit = addBlock(db, L"GULLY");

    TELKString* survey[] = {kerbLine(s), fenceLine(s), channel(s)};
    // The survey surface of the three strings, built before they go into the drawing (where they close) and
    // added last.
    TELKTriangle* surface = surveySurface({survey[0], survey[1], survey[2]});
    bool built = !appendToModelSpace(db, survey[0]).isNull();
    built = built && !appendToModelSpace(db, survey[1]).isNull();
    built = built && !appendToModelSpace(db, survey[2]).isNull();
    built = built && addGeometryStrings(db);
    built = built && addLinetypeDefinitions(db);
    built = built && addSurveyImage(db);
    built = built && addHatchedStrings(db);
    built = built && addSampleProfiles(db);
    const bool surfaceBuilt = surface != nullptr && !appendToModelSpace(db, surface).isNull();
    built = built && surfaceBuilt;
    built = built && addSampleSections(db);
    getCustDatabase()->beginSave(&db);
    const std::wstring sdwg = winstub::windowsPathFromLinux(out + "/sample.sdwg");
    const std::wstring dxf = winstub::windowsPathFromLinux(out + "/sample.dxf");
    if (!built) {
      std::fprintf(stderr, "zq_sample_drawing: cannot add the strings\n");
      status = 1;
    } else if (db.saveAs(sdwg.c_str()) != Acad::eOk || db.dxfOut(dxf.c_str()) != Acad::eOk) {
      std::fprintf(stderr, "zq_sample_drawing: cannot save: %s\n", db.lastFileError().c_str());
      status = 1;
    } else {
      std::printf("wrote %s/sample.sdwg and %s/sample.dxf\n", out.c_str(), out.c_str());
    }
    getCustDatabase()->closeDatabase(&db);
    acDocManager->closeDocument(doc);
  }
  hostQuit();
  return status;
}
