// R12 entities in the later form: an elevation (38) becomes the z of the entity's points where it folds
// beyond doubt and stays as read where it does not; an INSERT with attributes owns its ATTRIB and SEQEND.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "db/files/DxfTextR12.h"

namespace {

// An R12 drawing whose ENTITIES hold these records ("code value" pairs, a record starting with 0).
std::string r12(const std::string& entities) {
  std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  std::istringstream in(entities);
  for (std::string code, value; in >> code >> value;) text += code + "\n" + value + "\n";
  return text + "0\nENDSEC\n0\nEOF\n";
}

struct Group {
  int code;
  std::string value;
};

// The groups of the upgraded drawing's ENTITIES section.
std::vector<Group> upgradedEntities(const std::string& entities) {
  AcDbDxfR12::Upgraded out;
  std::string why;
  EXPECT_EQ(AcDbDxfR12::upgrade(r12(entities), out, why), AcDbDxfR12::Result::kUpgraded) << why;
  std::vector<Group> groups;
  std::istringstream in(out.text);
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
    groups.push_back({std::stoi(code), value});
  std::vector<Group> section;
  for (std::size_t k = 0; k + 1 < groups.size(); ++k)
    if (groups[k].code == 2 && groups[k].value == "ENTITIES") {
      for (++k; k < groups.size() && !(groups[k].code == 0 && groups[k].value == "ENDSEC"); ++k)
        section.push_back(groups[k]);
      break;
    }
  return section;
}

// Those groups as "code value" pairs, without the handles, owners and subclass markers the upgrade adds.
std::string plain(const std::vector<Group>& groups) {
  std::string s;
  for (const Group& g : groups)
    if (g.code != 5 && g.code != 330 && g.code != 100)
      s += (s.empty() ? "" : " ") + std::to_string(g.code) + " " + g.value;
  return s;
}

struct Fold {
  const char* name;
  const char* entity;
  const char* expected;  // null: the entity as read
};

class R12Elevation : public ::testing::TestWithParam<Fold> {};

TEST_P(R12Elevation, FoldsIntoThePointsOrStaysAsRead) {
  const Fold& c = GetParam();
  EXPECT_EQ(plain(upgradedEntities(c.entity)), c.expected ? c.expected : c.entity);
}

const Fold kFolds[] = {
    {"PointsWithoutZ", "0 LINE 8 0 38 2.5 10 1 20 2 11 3 21 4", "0 LINE 8 0 10 1 20 2 30 2.5 11 3 21 4 31 2.5"},
    {"ZOfZero", "0 CIRCLE 8 0 38 -4 10 1 20 2 30 0.0 40 1", "0 CIRCLE 8 0 10 1 20 2 30 -4 40 1"},
    {"ObjectPointsUnderAnExtrusion", "0 TEXT 8 0 38 2 10 1 20 2 40 1 1 T 210 0 220 1 230 0",
     "0 TEXT 8 0 10 1 20 2 30 2 40 1 1 T 210 0 220 1 230 0"},
    {"EveryCornerAndDefinitionPoint", "0 SOLID 8 0 38 1 10 0 20 0 11 1 21 0 12 0 22 1 13 1 23 1",
     "0 SOLID 8 0 10 0 20 0 30 1 11 1 21 0 31 1 12 0 22 1 32 1 13 1 23 1 33 1"},
    {"DimensionPoints", "0 DIMENSION 8 0 38 3 2 *D1 10 0 20 8 11 5 21 8 70 0 13 0 23 6 14 10 24 6",
     "0 DIMENSION 8 0 2 *D1 10 0 20 8 30 3 11 5 21 8 31 3 70 0 13 0 23 6 33 3 14 10 24 6 34 3"},
    {"PolylineWithoutItsPoint", "0 POLYLINE 8 0 66 1 38 2.5 70 0", "0 POLYLINE 8 0 66 1 10 0.0 20 0.0 30 2.5 70 0"},
    {"PolylinePoint", "0 POLYLINE 8 0 66 1 38 2.5 10 0 20 0 30 0 70 1", "0 POLYLINE 8 0 66 1 10 0 20 0 30 2.5 70 1"},
    {"XdataPointsUntouched", "0 POINT 8 0 38 1 10 1 20 2 1001 APP 1010 5 1020 6",
     "0 POINT 8 0 10 1 20 2 30 1 1001 APP 1010 5 1020 6"},
    // Where the elevation cannot fold beyond doubt, it stays.
    {"PointWithAZOfItsOwn", "0 POINT 8 0 38 2.5 10 1 20 2 30 1", nullptr},
    {"WorldPointsUnderAnExtrusion", "0 LINE 8 0 38 2.5 10 1 20 2 11 3 21 4 210 0 220 1 230 0", nullptr},
    {"SecondElevation", "0 CIRCLE 8 0 38 2.5 38 1 10 1 20 2 40 1", nullptr},
    {"ElevationNotANumber", "0 CIRCLE 8 0 38 hoch 10 1 20 2 40 1", nullptr},
    {"CoordinateTwice", "0 CIRCLE 8 0 38 2.5 10 1 20 2 10 3 20 4 40 1", nullptr},
    {"PointWithoutItsY", "0 CIRCLE 8 0 38 2.5 10 1 40 1", nullptr},
    {"NoPrimaryPoint", "0 INSERT 8 0 38 2.5 2 B", nullptr},
    {"ThreeDimensionalPolyline", "0 POLYLINE 8 0 38 2.5 66 1 10 0 20 0 30 0 70 8", nullptr},
    {"RecordOutsideTheSet", "0 VIEWPORT 8 0 38 2.5 10 1 20 2 40 1", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, R12Elevation, ::testing::ValuesIn(kFolds), zqtest::caseNames);

// Each record's owner (330), in order.
std::vector<std::string> owners(const std::vector<Group>& groups, std::vector<std::string>& handles) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < groups.size(); ++k) {
    if (groups[k].code == 5) handles.push_back(groups[k].value);
    if (groups[k].code == 330) out.push_back(groups[k].value);
  }
  return out;
}

TEST(R12Sequences, AnInsertWithAttributesOwnsThemAndTheirSeqend) {
  std::vector<std::string> h;
  const std::vector<std::string> o =
      owners(upgradedEntities("0 INSERT 8 0 66 1 2 B 10 0 20 0 0 ATTRIB 8 0 10 0 20 0 40 1 1 v 2 T 70 0 "
                              "0 ATTRIB 8 0 10 0 20 0 40 1 1 w 2 U 70 0 0 SEQEND 8 0 0 LINE 8 0 10 0 20 0 11 1 21 1"),
             h);
  ASSERT_EQ(h.size(), 5u);
  const std::string space = o[0];
  EXPECT_EQ(o, (std::vector<std::string>{space, h[0], h[0], h[0], space}));
}

// Records that follow an INSERT without attributes (no 66 1), or come after its SEQEND, stand in the space.
TEST(R12Sequences, StrayAttributesStandInTheirSpace) {
  std::vector<std::string> h;
  const std::vector<std::string> o =
      owners(upgradedEntities("0 INSERT 8 0 2 B 10 0 20 0 0 ATTRIB 8 0 10 0 20 0 40 1 1 v 2 T 70 0 0 SEQEND 8 0 "
                              "0 INSERT 8 0 66 1 2 B 10 0 20 0 0 SEQEND 8 0 0 ATTRIB 8 0 10 0 20 0 40 1 1 v 2 T 70 0 "
                              "0 VERTEX 8 0 10 0 20 0"),
             h);
  ASSERT_EQ(h.size(), 7u);
  const std::string space = o[0];
  EXPECT_EQ(o, (std::vector<std::string>{space, space, space, space, h[3], space, space}));
}

}  // namespace
