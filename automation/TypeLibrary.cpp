// The type library as data: nine dual interfaces with their own functions, nine coclasses, two enumerations.
#include "TypeLibrary.h"

#include "ax/AcadObject.h"

namespace {

using namespace comstub;
using Params = std::vector<ParamDesc>;
using Funcs = std::vector<FuncDesc>;

// Marks a parameter whose type is named rather than built in; every use below pairs it with a type
// name, either kColor or one of the enumerations declared in build.
constexpr VARTYPE kEnum = VT_USERDEFINED;
const wchar_t* const kColor = L"ACAD_COLOR";  // the host library's colour-number enumeration

// An input parameter; type is only needed when vt is kEnum, and stays null otherwise.
ParamDesc in(const wchar_t* name, VARTYPE vt, const wchar_t* type = nullptr) { return {name, vt, kIn, type}; }
// Unlike in, the flags stay 0 and no type name can be given, so bare suits built-in types only.
ParamDesc bare(const wchar_t* name, VARTYPE vt) { return {name, vt, 0}; }  // an input without direction
// The member's result: vt gains VT_BYREF and the flags mark it out and retval, so ret(L"pVal",
// VT_R8) becomes a double* that callers see as the return value; every list below puts it last.
ParamDesc ret(const wchar_t* name, VARTYPE vt, const wchar_t* type = nullptr) {
  return {name, VARTYPE(vt | VT_BYREF), kOut | kRetval, type};
}

// get, put and method differ only in the kind they record; each appends one entry with the params
// moved in, so the entries of a Funcs list follow the order of the calls.
void get(Funcs& f, DISPID id, const wchar_t* name, Params params, const wchar_t* help, unsigned flags = 0) {
  f.push_back({id, name, kGet, std::move(params), flags, help});
}
void put(Funcs& f, DISPID id, const wchar_t* name, Params params, const wchar_t* help, unsigned flags = 0) {
  f.push_back({id, name, kPut, std::move(params), flags, help});
}
void method(Funcs& f, DISPID id, const wchar_t* name, Params params, const wchar_t* help, unsigned flags = 0) {
  f.push_back({id, name, kMethod, std::move(params), flags, help});
}
// A property of one value, get then put.
void prop(Funcs& f, DISPID id, const wchar_t* name, VARTYPE vt, const wchar_t* help, const wchar_t* putHelp = nullptr,
          const wchar_t* type = nullptr) {
  get(f, id, name, {ret(L"pVal", vt, type)}, help);
  // The put shares the get's DISPID and, when putHelp is null, its help text; for example prop(f,
  // 1, L"ModelName", VT_BSTR, ...) adds a get taking BSTR* pVal and a put taking BSTR newVal, both
  // under id 1.
  put(f, id, name, {in(L"newVal", vt, type)}, putHelp ? putHelp : help);
}

// Members of IZQACString: three named properties, style access through numOfStyles, Points and
// Style, hidden per-section getters taking an index, and two alignment-information objects.
Funcs stringFuncs() {
  Funcs f;
  // DISPIDs are numbered per interface, so ids 1 to 3 for ModelName, StringName and DrawingObject
  // can recur in the other lists without clashing.
  prop(f, 1, L"ModelName", VT_BSTR, L"property ModelName");
  prop(f, 2, L"StringName", VT_BSTR, L"property StringName");
  prop(f, 3, L"DrawingObject", VT_BSTR, L"property DrawingObject");
  method(f, 4, L"numOfStyles", {ret(L"number", VT_INT)}, L"Returns the number of Styles.");
  get(f, 5, L"Points", {in(L"number", VT_INT), ret(L"Points", VT_VARIANT)}, L"Returns the Points of style.");
  // Points is indexed by style number: the number comes first in both get and put, and the put
  // takes its value as a VARIANT*.
  put(f, 5, L"Points", {in(L"number", VT_INT), in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Returns the Points of style.");
  prop(f, 6, L"FeatureType", VT_I4, L"Feature Type.");
  get(f, 7, L"Style", {in(L"StyleNumber", VT_INT), ret(L"pVal", VT_DISPATCH)}, L"Get the Style");
  // Style is indexed the same way, but its put passes the IDispatch by value.
  put(f, 7, L"Style", {in(L"StyleNumber", VT_INT), in(L"newVal", VT_DISPATCH)}, L"Put the Style");
  get(f, 8, L"SectionCount", {ret(L"pVal", VT_I4)}, L"property SectionCount", kHidden);
  method(f, 9, L"SetSectionData", {}, L"method SetSectionData", kHidden);
  get(f, 10, L"SectionStartChainage", {bare(L"index", VT_I4), ret(L"pVal", VT_R8)}, L"property SectionStartChainage",
      kHidden);
  get(f, 11, L"SectionEndChainage", {bare(L"index", VT_I4), ret(L"pVal", VT_R8)}, L"property SectionEndChainage",
      kHidden);
  get(f, 12, L"SectionPoints", {bare(L"index", VT_I4), ret(L"pVal", VT_VARIANT)}, L"property SectionPoints", kHidden);
  get(f, 13, L"SectionType", {bare(L"index", VT_I4), ret(L"pVal", kEnum, L"tagGeomPointsType")},
      L"property SectionType", kHidden);
  get(f, 14, L"SectionStartTPC", {bare(L"index", VT_I4), ret(L"pVal", VT_BSTR)}, L"property SectionStartTPC", kHidden);
  get(f, 15, L"SectionEndTPC", {bare(L"index", VT_I4), ret(L"pVal", VT_BSTR)}, L"property SectionEndTPC", kHidden);
  get(f, 16, L"SectionStartRadius", {bare(L"index", VT_INT), ret(L"pVal", VT_R8)}, L"property SectionStartRadius",
      kHidden);
  get(f, 17, L"SectionEndRadius", {bare(L"index", VT_INT), ret(L"pVal", VT_R8)}, L"property SectionEndRadius", kHidden);
  get(f, 18, L"SectionStartPoint", {bare(L"index", VT_INT), ret(L"pVal", VT_VARIANT)}, L"property SectionStartPoint",
      kHidden);
  get(f, 19, L"SectionEndPoint", {bare(L"index", VT_INT), ret(L"pVal", VT_VARIANT)}, L"property SectionEndPoint",
      kHidden);
  get(f, 20, L"SectionStartBearing", {bare(L"index", VT_INT), ret(L"pVal", VT_R8)}, L"property SectionStartBearing",
      kHidden);
  get(f, 21, L"SectionEndBearing", {bare(L"index", VT_INT), ret(L"pVal", VT_R8)}, L"property SectionEndBearing",
      kHidden);
  get(f, 22, L"HorizAlignInfo", {ret(L"pVal", VT_DISPATCH)}, L"property Horizontal Alignment Information Collection");
  get(f, 23, L"VertAlignInfo", {ret(L"pVal", VT_DISPATCH)}, L"property Vertical Alignment Information Collection");
  return f;
}

// Members of IZQACTriangle: the same first five entries as IZQACString, then flow-arrow and
// level-banding settings, read-only level and triangle counts, and two methods.
Funcs triangleFuncs() {
  Funcs f;
  prop(f, 1, L"ModelName", VT_BSTR, L"Model Name");
  prop(f, 2, L"StringName", VT_BSTR, L"String Name");
  prop(f, 3, L"DrawingObject", VT_BSTR, L"Drawing Object");
  method(f, 4, L"numOfStyles", {ret(L"number", VT_INT)}, L"Returns the number of Styles.");
  get(f, 5, L"Points", {in(L"number", VT_INT), ret(L"Points", VT_VARIANT)}, L"Returns the Points of style.");
  put(f, 5, L"Points", {in(L"number", VT_INT), in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Returns the Points of style.");
  prop(f, 6, L"FlowArrows", VT_BOOL, L"Flow Arrows.");
  // Colour properties are typed by the name in kColor rather than a built-in VARTYPE; prop carries
  // that name to both the get and the put, here with a separate put help text.
  prop(f, 7, L"FlowArrowColor", kEnum, L"Flow Arrow Color.", L"Flow Arror Color.", kColor);
  prop(f, 8, L"FlowArrowSize", VT_R8, L"Flow Arrow Size.", L"Flow Arror Size.");
  prop(f, 9, L"LevelBanding", VT_BOOL, L"Level Banding.");
  prop(f, 10, L"LBStartLevel", VT_R8, L"Level Banding Start Level.");
  prop(f, 11, L"LBEndLevel", VT_R8, L"Level Banding End Level.");
  prop(f, 12, L"BandHeight", VT_R8, L"Level Banding Height.");
  prop(f, 13, L"NumOfBands", VT_INT, L"property NumOfBands");
  get(f, 14, L"BandIndex", {ret(L"pVal", VT_VARIANT)}, L"Level Banding Colors.");
  // Written out because prop with VT_VARIANT would give the put a VARIANT by value, while this put
  // takes a VARIANT*.
  put(f, 14, L"BandIndex", {in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Level Banding Colors.");
  get(f, 15, L"MinLevel", {ret(L"pVal", VT_R8)}, L"Min Level.");
  get(f, 16, L"MaxLevel", {ret(L"pVal", VT_R8)}, L"Max Level.");
  get(f, 17, L"NumTriangles", {ret(L"pVal", VT_INT)}, L"Number of Triangles.");
  // AddFace and Empty take ids outside the 1 to 17 run of the properties; AddFace takes the points
  // as a VARIANT* and a VT_I2 color, and Empty takes nothing.
  method(f, 0x6004001E, L"AddFace", {in(L"Points", VT_VARIANT | VT_BYREF), in(L"color", VT_I2)}, L"AddFace");
  method(f, 0x6004001F, L"Empty", {}, L"Empty the contents");
  return f;
}

// Members of IZQACStringStyle: curve fit, thickness and colour, the points, discontinuities and
// scale as VARIANTs, the macro id and a hatching flag.
Funcs stringStyleFuncs() {
  Funcs f;
  prop(f, 1, L"CurveFit", VT_R8, L"Curve Fit Value.");
  prop(f, 2, L"Thickness", VT_R8, L"Thickness.");
  prop(f, 3, L"color", VT_I2, L"Color.");
  get(f, 4, L"Points", {ret(L"Points", VT_VARIANT)}, L"Points.");
  put(f, 4, L"Points", {in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Points.");
  get(f, 5, L"Discontinuity", {ret(L"disc", VT_VARIANT)}, L"Discontinuities.");
  put(f, 5, L"Discontinuity", {in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Discontinuities.");
  get(f, 6, L"MacroId", {ret(L"MacroId", VT_I4)}, L"Returns or sets the macroId of style.");
  put(f, 6, L"MacroId", {in(L"newVal", VT_I4)}, L"Returns or sets the macroId of style.");
  prop(f, 7, L"Hatching", VT_BOOL, L"Hatching.");
  get(f, 8, L"Scale", {ret(L"Scale", VT_VARIANT)}, L"Scale.");
  put(f, 8, L"Scale", {in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Scale.");
  return f;
}

// Members of IZQACQVAlign: named properties, hidden section data queried by index, drawing
// settings such as datum, scale and colours, and conversions between world and screen points.
Funcs qvAlignFuncs() {
  Funcs f;
  prop(f, 1, L"ModelName", VT_BSTR, L"Model Name");
  prop(f, 2, L"StringName", VT_BSTR, L"String Name");
  prop(f, 3, L"DrawingObject", VT_BSTR, L"Drawing Object");
  // Here SetSectionData returns a VT_I4 through ret, while the IZQACString member of that name
  // takes and returns nothing.
  method(f, 4, L"SetSectionData", {ret(L"pVal", VT_I4)}, L"method SetSectionData", kHidden);
  get(f, 5, L"SectionCount", {ret(L"pVal", VT_I4)}, L"property SectionCount", kHidden);
  get(f, 6, L"SectionPoints", {bare(L"index", VT_I4), bare(L"Scale", VT_I4), ret(L"pVal", VT_VARIANT)},
      L"property SectionPoints", kHidden);
  get(f, 7, L"SectionType", {bare(L"index", VT_I4), ret(L"pVal", kEnum, L"tagGeomPointsType")}, L"property SectionType",
      kHidden);
  // The point comes as a VARIANT* with no direction flags, and the result is a VT_I4.
  method(f, 8, L"GetSectionAtPoint", {bare(L"point", VT_VARIANT | VT_BYREF), ret(L"pVal", VT_I4)},
         L"method GetSectionAtPoint", kHidden);
  // A table for the nine hidden per-section getters, ids 9 to 17, which differ only in id, name
  // and result type; type is non-null only for the kEnum entry.
  struct {
    DISPID id;
    const wchar_t* name;
    VARTYPE vt;
    const wchar_t* type;
  } sections[] = {{9, L"SectionStartChainage", VT_R8, nullptr},
                  {10, L"SectionEndChainage", VT_R8, nullptr},
                  {11, L"SectionStartRadius", VT_R8, nullptr},
                  {12, L"SectionEndRadius", VT_R8, nullptr},
                  {13, L"SectionStartTPC", VT_BSTR, nullptr},
                  {14, L"SectionEndTPC", VT_BSTR, nullptr},
                  {15, L"SectionCurveType", kEnum, L"tagVerticalCurveType"},
                  {16, L"SectionStartGradient", VT_R8, nullptr},
                  {17, L"SectionEndGradient", VT_R8, nullptr}};
  // Static so the strings outlive this call: each c_str() handed to get points into them, for
  // example L"property SectionStartChainage" for id 9.
  static std::wstring helps[9];
  // The bound 9 must match both the number of rows in sections and the size of helps; adding a row
  // means raising all three.
  for (int i = 0; i < 9; ++i) {
    helps[i] = std::wstring(L"property ") + sections[i].name;
    get(f, sections[i].id, sections[i].name, {bare(L"index", VT_I4), ret(L"pVal", sections[i].vt, sections[i].type)},
        helps[i].c_str(), kHidden);
  }
  get(f, 18, L"QVARunning", {ret(L"pVal", VT_I4)}, L"property QVARunning");
  prop(f, 19, L"Datum", VT_R8, L"property Datum");
  prop(f, 20, L"Scale", VT_R8, L"property Scale");
  get(f, 21, L"Summit", {ret(L"pVal", VT_R8)}, L"property Summit");
  get(f, 22, L"Sag", {ret(L"pVal", VT_R8)}, L"property Sag");
  get(f, 23, L"Origin", {ret(L"pVal", VT_VARIANT)}, L"property Origin");
  // Origin's put takes the VARIANT by value, unlike the VARIANT* put of IZQACQVExist's Origin.
  put(f, 23, L"Origin", {in(L"newVal", VT_VARIANT)}, L"property Origin");
  get(f, 24, L"VertAlignInfo", {ret(L"pVal", VT_DISPATCH)}, L"property Vertical Alignment Information Collection");
  get(f, 25, L"HorizAlignInfo", {ret(L"pVal", VT_DISPATCH)}, L"property Horizontal Alignment Information Collection");
  prop(f, 26, L"DrawMarkers", VT_I4, L"property DrawMarkers");
  // CurveColor and MarkerColor pass nullptr as putHelp, so the put reuses the get's help, and
  // kColor as the type name.
  prop(f, 27, L"CurveColor", kEnum, L"property CurveColor", nullptr, kColor);
  prop(f, 28, L"MarkerColor", kEnum, L"property MarkerColor", nullptr, kColor);
  get(f, 29, L"ReversedProfile", {ret(L"pVal", VT_BOOL)}, L"ReversedProfile");
  method(f, 30, L"WorldToScreen", {bare(L"point", VT_VARIANT), ret(L"pVal", VT_VARIANT)}, L"method WorldToScreen");
  method(f, 31, L"ScreenToWorld", {bare(L"screenPoint", VT_VARIANT), ret(L"pVal", VT_VARIANT)},
         L"method ScreenToWorld");
  get(f, 32, L"BaseLineProfile", {ret(L"pVal", VT_BOOL)}, L"property BaseLineProfile");
  get(f, 33, L"BaseLineProfileID", {ret(L"pVal", VT_DISPATCH)}, L"property BaseLineProfileID");
  return f;
}

// Members of IZQACXSection: placement and scaling as read-write properties, the surfaces and data
// objects, world and screen conversions, and a read-only Master flag.
Funcs xSectionFuncs() {
  Funcs f;
  prop(f, 1, L"Station", VT_R8, L"property Station");
  prop(f, 2, L"Normal", VT_VARIANT, L"property Normal");
  prop(f, 3, L"Origin", VT_VARIANT, L"property Origin");
  prop(f, 4, L"Datum", VT_R8, L"property Datum");
  prop(f, 5, L"Scale", VT_R8, L"property Scale");
  prop(f, 6, L"VertExaggeration", VT_R8, L"property VertExaggeration");
  prop(f, 7, L"ModelName", VT_BSTR, L"property ModelName");
  prop(f, 8, L"RefStringName", VT_BSTR, L"property RefStringName");
  prop(f, 9, L"RefModelName", VT_BSTR, L"property RefModelName");
  get(f, 10, L"Surfaces", {ret(L"pVal", VT_DISPATCH)}, L"property Surfaces");
  get(f, 11, L"XSectionData", {ret(L"pVal", VT_DISPATCH)}, L"property XSectionData");
  // Unlike the IZQACQVAlign and IZQACQVExist forms, WorldToScreen here takes elevation and offset
  // as two doubles rather than one VARIANT point.
  method(f, 12, L"WorldToScreen", {bare(L"elevation", VT_R8), bare(L"offset", VT_R8), ret(L"pVal", VT_VARIANT)},
         L"method WorldToScreen");
  method(f, 13, L"ScreenToWorld", {bare(L"screenPoint", VT_VARIANT), ret(L"pVal", VT_VARIANT)},
         L"method ScreenToWorld");
  get(f, 14, L"Master", {ret(L"pVal", VT_BOOL)}, L"Master XSection.");
  return f;
}

// Members of IZQACXSectionData: names, station queries, cut and fill volumes between two stations,
// and Count, Item and _NewEnum; Item uses DISPID 0, the Automation default member, and _NewEnum
// uses -4 with kRestricted, the standard ids that let clients index the object directly and
// iterate it with For Each.
Funcs xSectionDataFuncs() {
  Funcs f;
  get(f, 1, L"Name", {ret(L"pVal", VT_BSTR)}, L"property Name");
  prop(f, 2, L"ModelName", VT_BSTR, L"property ModelName");
  prop(f, 3, L"RefStringName", VT_BSTR, L"property RefStringName");
  prop(f, 4, L"RefModelName", VT_BSTR, L"property RefModelName");
  get(f, 5, L"ItemAtStation", {bare(L"Station", VT_R8), ret(L"pVal", VT_VARIANT)}, L"property  ItemAtStation");
  // Shared by CutVolume and FillVolume; get takes its list by value, so each entry gets its own
  // copy. existing and proposed are optional BSTRs with defaults L"E" and L"D", written out in
  // full because no helper sets kOptional or a default.
  Params volume = {bare(L"station1", VT_R8),
                   bare(L"station2", VT_R8),
                   {L"existing", VT_BSTR, kIn | kOptional | kHasDefault, nullptr, L"E"},
                   {L"proposed", VT_BSTR, kIn | kOptional | kHasDefault, nullptr, L"D"},
                   ret(L"pVal", VT_R8)};
  get(f, 6, L"CutVolume", volume, L"method CutVolume");
  get(f, 7, L"FillVolume", volume, L"method FillVolume");
  get(f, 0x6003000A, L"Count", {ret(L"pVal", VT_I4)}, L"Returns number of items in collection.");
  get(f, 0, L"Item", {bare(L"index", VT_VARIANT), ret(L"pVal", VT_VARIANT)},
      L"Given an index, point or chainage, returns an item in the collection.");
  get(f, -4, L"_NewEnum", {ret(L"pVal", VT_UNKNOWN)}, L"returns an enumerator for the collection.", kRestricted);
  return f;
}

// Members of IZQACCustApp: ten read-write settings, each a plain prop pair with ids 1 to 10; the
// bench reads nullElevation through DISPID 5.
Funcs custAppFuncs() {
  Funcs f;
  prop(f, 1, L"ShowThickness", VT_I4, L"property ShowThickness");
  prop(f, 2, L"Snapping2d", VT_I4, L"property Snapping2d");
  prop(f, 3, L"GeometrySnapping", VT_I4, L"property GeometrySnapping");
  prop(f, 4, L"GeometryExplode", VT_I4, L"property GeometryExplode");
  prop(f, 5, L"nullElevation", VT_R8, L"property nullElevation");
  prop(f, 6, L"arcAngle", VT_R8, L"property arcAngle");
  prop(f, 7, L"arcCentre", VT_R8, L"property arcCentre");
  prop(f, 8, L"straightTolerance", VT_R8, L"property straightTolerance");
  prop(f, 9, L"Imperial", VT_I4, L"property Imperial");
  prop(f, 10, L"ScaleFactor", VT_R8, L"property ScaleFactor");
  return f;
}

// Members of IZQACQVExist: named properties, points and origin, station and point queries, screen
// conversions, and read-only drainage and surface settings.
Funcs qvExistFuncs() {
  Funcs f;
  prop(f, 1, L"ModelName", VT_BSTR, L"Model Name");
  prop(f, 2, L"StringName", VT_BSTR, L"String Name");
  prop(f, 3, L"DrawingObject", VT_BSTR, L"Drawing Object");
  get(f, 4, L"Points", {ret(L"Points", VT_VARIANT)}, L"Points");
  // Points and Origin take a VARIANT* in their puts, so they are written out instead of going
  // through prop.
  put(f, 4, L"Points", {in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Points");
  get(f, 5, L"Origin", {ret(L"pVal", VT_VARIANT)}, L"Origin");
  put(f, 5, L"Origin", {in(L"newVal", VT_VARIANT | VT_BYREF)}, L"Origin");
  prop(f, 6, L"Datum", VT_R8, L"Datum");
  prop(f, 7, L"Scale", VT_R8, L"Scale");
  get(f, 8, L"PointAtStation", {in(L"dStation", VT_R8), ret(L"pVal", VT_VARIANT)},
      L"Given a station, returns a point on the string");
  get(f, 9, L"ElevationAtStation", {in(L"dStation", VT_R8), ret(L"pVal", VT_R8)},
      L"Given a station, returns an elevation on the string");
  get(f, 10, L"StationAtPoint", {in(L"vPoint", VT_VARIANT), ret(L"pVal", VT_R8)},
      L"Given a point, returns the nearest station on the string");
  get(f, 11, L"ElevationAtPoint", {in(L"vPoint", VT_VARIANT), ret(L"pVal", VT_R8)},
      L"Given a point, returns the nearest elevation on the string");
  get(f, 12, L"WorldToScreen", {bare(L"point", VT_VARIANT), ret(L"pVal", VT_VARIANT)}, L"method WorldToScreen");
  get(f, 13, L"ScreenToWorld", {bare(L"screenPoint", VT_VARIANT), ret(L"pVal", VT_VARIANT)}, L"method ScreenToWorld");
  // SurfaceModel is read-write; every later id, 15 to 22, has a get only.
  prop(f, 14, L"SurfaceModel", VT_BSTR, L"property SurfaceModel");
  get(f, 15, L"SintTolerance", {ret(L"pVal", VT_R8)}, L"property SintTolerance");
  get(f, 16, L"SintOffset", {ret(L"pVal", VT_R8)}, L"property SintOffset");
  get(f, 17, L"SurfaceNumber", {ret(L"pVal", VT_INT)}, L"property SurfaceNumber");
  get(f, 18, L"ReversedProfile", {ret(L"pVal", VT_BOOL)}, L"ReversedProfile");
  get(f, 19, L"IsDrainage", {ret(L"pVal", VT_BOOL)}, L"IsDrainage");
  get(f, 20, L"IsBaselineProfile", {ret(L"pVal", VT_BOOL)}, L"IsBaselineProfile");
  get(f, 21, L"DrainageGap", {ret(L"pVal", VT_R8)}, L"DrainageGap");
  get(f, 22, L"DrainageGapVert", {ret(L"pVal", VT_R8)}, L"DrainageGapVert");
  return f;
}

// Assembles the whole description, starting with the library's identity and its two imported
// libraries and leaving interfaces, coclasses and enums to be filled below.
TypeLibDesc build() {
  // Every interface below carries both flags, so each can be reached through its own vtable and
  // through IDispatch::Invoke, the two paths the bench compares.
  const unsigned dual = kDual | kOleAutomation;
  // Imports stdole2.tlb, the standard OLE Automation library that defines IDispatch, and the host
  // library under LIBID_AXDBLib.
  TypeLibDesc d{LIBID_ZQACCustCom17,
                L"ZQACCustCom17",
                1,
                0,
                0x409,
                L"Quarvane CADHost R17 Type Library",
                {{L"stdole2.tlb", makeGuid("{00020430-0000-0000-C000-000000000046}"), 2, 0},
                 {L"axdb17enu.tlb", LIBID_AXDBLib, 1, 0}},
                {},
                {},
                {}};
  // Nine interfaces: five derive from IAcadEntity, two from IAcadObject and two from IDispatch;
  // each takes its members from one of the functions above, except IZQACXSectionStyle, whose empty
  // list adds nothing to IAcadObject.
  d.interfaces = {
      {IID_IZQACString, L"IZQACString", IID_IAcadEntity, L"IAcadEntity", dual, L"IZQACString Interface", stringFuncs()},
      {IID_IZQACTriangle, L"IZQACTriangle", IID_IAcadEntity, L"IAcadEntity", dual, L"IZQACTriangle Interface",
       triangleFuncs()},
      {IID_IZQACStringStyle, L"IZQACStringStyle", IID_IDispatch, L"IDispatch", dual, L"IZQACStringStyle Interface",
       stringStyleFuncs()},
      {IID_IZQACQVAlign, L"IZQACQVAlign", IID_IAcadEntity, L"IAcadEntity", dual, L"IZQACQVAlign Interface",
       qvAlignFuncs()},
      {IID_IZQACXSection, L"IZQACXSection", IID_IAcadEntity, L"IAcadEntity", dual, L"IZQACXSection Interface",
       xSectionFuncs()},
      {IID_IZQACXSectionData, L"IZQACXSectionData", IID_IAcadObject, L"IAcadObject", dual,
       L"IZQACXSectionData Interface", xSectionDataFuncs()},
      {IID_IZQACXSectionStyle,
       L"IZQACXSectionStyle",
       IID_IAcadObject,
       L"IAcadObject",
       dual,
       L"IZQACXSectionStyle Interface",
       {}},
      {IID_IZQACCustApp, L"IZQACCustApp", IID_IDispatch, L"IDispatch", dual, L"IZQACCustApp Interface", custAppFuncs()},
      {IID_IZQACQVExist, L"IZQACQVExist", IID_IAcadEntity, L"IAcadEntity", dual, L"IZQACQVExist Interface",
       qvExistFuncs()},
  };
  // One coclass per interface, each naming it as its own; seven also name IID_IAcadObjectEvents,
  // while ZQACCustApp and ZQACStringStyle, whose interfaces derive from IDispatch, give GUID_NULL
  // there.
  d.coclasses = {
      {CLSID_ZQACCustApp, L"ZQACCustApp", L"ZQACCustApp Class", IID_IZQACCustApp, GUID_NULL},
      {CLSID_ZQACQVAlign, L"ZQACQVAlign", L"ZQACQVAlign Class", IID_IZQACQVAlign, IID_IAcadObjectEvents},
      {CLSID_ZQACQVExist, L"ZQACQVExist", L"ZQACQVExist Class", IID_IZQACQVExist, IID_IAcadObjectEvents},
      {CLSID_ZQACString, L"ZQACString", L"ZQACString Class", IID_IZQACString, IID_IAcadObjectEvents},
      {CLSID_ZQACStringStyle, L"ZQACStringStyle", L"ZQACStringStyle Class", IID_IZQACStringStyle, GUID_NULL},
      {CLSID_ZQACTriangle, L"ZQACTriangle", L"ZQACTriangle Class", IID_IZQACTriangle, IID_IAcadObjectEvents},
      {CLSID_ZQACXSection, L"ZQACXSection", L"ZQACXSection Class", IID_IZQACXSection, IID_IAcadObjectEvents},
      {CLSID_ZQACXSectionData, L"ZQACXSectionData", L"ZQACXSectionData Class", IID_IZQACXSectionData,
       IID_IAcadObjectEvents},
      {CLSID_ZQACXSectionStyle, L"ZQACXSectionStyle", L"ZQACXSectionStyle Class", IID_IZQACXSectionStyle,
       IID_IAcadObjectEvents},
  };
  // Both enumerations are referenced by name from the hidden SectionType and SectionCurveType
  // getters, so their names must stay as written; values run from 0 upward.
  d.enums = {
      {L"tagGeomPointsType",
       {{L"eTangent", 0}, {L"eSpiral", 1}, {L"eArcCurve", 2}, {L"eGradient", 3}, {L"eVerticalCurve", 4}}},
      {L"tagVerticalCurveType", {{L"eSag", 0}, {L"eCrest", 1}}},
  };
  return d;
}

}  // namespace

// Builds the description on the first call only; a function-local static is initialised once even
// with concurrent callers, and the returned reference stays valid until the program ends.
const comstub::TypeLibDesc& zqacTypeLib() {
  static const comstub::TypeLibDesc lib = build();
  return lib;
}
