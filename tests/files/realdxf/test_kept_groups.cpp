// What a DXF read keeps beyond the objects, and a DXF proxy's groups, as tape items and back: every kind of
// group comes back the same, and counts a damaged tape claims are refused.
#include <gtest/gtest.h>

#include <vector>

#include "CaseNames.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbProxy.h"
#include "db/files/DxfTextFormat.h"

namespace {

std::vector<AcDbDxfValue> everyKind() {
  std::vector<AcDbDxfValue> g;
  auto add = [&](int code, auto set) {
    AcDbDxfValue v(code);
    set(v);
    g.push_back(v);
  };
  add(1, [](AcDbDxfValue& v) { v.s = L"Grüße ✓"; });
  add(3, [](AcDbDxfValue& v) { v.s = {L'\U0001F600', static_cast<wchar_t>(0xD800), L'z'}; });  // lone surrogate
  add(40, [](AcDbDxfValue& v) { v.v[0] = -0.1; });
  add(10, [](AcDbDxfValue& v) { v.v[0] = 1, v.v[1] = 2, v.dims = 2; });
  add(11, [](AcDbDxfValue& v) { v.v[0] = 1, v.v[1] = 2, v.v[2] = 3; });
  add(70, [](AcDbDxfValue& v) { v.i = -3; });
  add(90, [](AcDbDxfValue& v) { v.i = 123456; });
  add(160, [](AcDbDxfValue& v) { v.i = -(Adesk::Int64(1) << 40); });
  add(290, [](AcDbDxfValue& v) { v.i = 1; });
  add(1005, [](AcDbDxfValue& v) { v.handle = 0xABC, v.s = L"ABC"; });
  add(310, [](AcDbDxfValue& v) { v.bin = {0, 1, 0xFF}; });
  add(330, [](AcDbDxfValue&) {});  // a null reference
  return g;
}

bool same(const std::vector<AcDbDxfValue>& a, const std::vector<AcDbDxfValue>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!(a[k] == b[k]) || a[k].dims != b[k].dims) return false;
  return true;
}

TEST(KeptGroups, KeepAndProxyGroupsComeBackAsTheyWere) {
  AcDbFileKeep keep;
  keep.header.emplace_back(L"$LTSCALE", everyKind());
  keep.header.emplace_back(L"$EMPTY", std::vector<AcDbDxfValue>());
  AcDbTapeDwgFiler tape;
  keep.toItems(&tape);
  AcDbFileKeep back;
  ASSERT_TRUE(back.fromItems(tape.items()));
  ASSERT_EQ(back.header.size(), 2u);
  EXPECT_EQ(back.header[0].first, L"$LTSCALE");
  EXPECT_TRUE(same(back.header[0].second, everyKind()));
  EXPECT_TRUE(back.header[1].second.empty());

  AcDbProxyData p;
  p.dxfCommon = {everyKind()[0]};
  p.dxfItems = everyKind();
  p.commonDigest = 77;
  AcDbTapeDwgFiler t;
  p.putDxfAsItems(&t);
  AcDbProxyData q;
  q.dwgItems = t.items();
  q.hasDwg = true;
  ASSERT_TRUE(q.takeDxfFromItems());
  EXPECT_TRUE(q.hasDxf);
  EXPECT_FALSE(q.hasDwg);
  EXPECT_EQ(q.commonDigest, 77u);
  EXPECT_TRUE(same(q.dxfCommon.values(), p.dxfCommon.values()));
  EXPECT_TRUE(same(q.dxfItems.values(), everyKind()));
}

struct Damage {
  const char* name;
  void (*apply)(std::vector<AcDbDwgItem>&);
};

class DamagedProxyGroups : public ::testing::TestWithParam<Damage> {};

// A damaged tape leaves the proxy as it was: its DWG items kept, no DXF groups.
TEST_P(DamagedProxyGroups, AreRefused) {
  AcDbProxyData p;
  p.dxfItems = everyKind();
  AcDbTapeDwgFiler t;
  p.putDxfAsItems(&t);
  AcDbProxyData q;
  q.dwgItems = t.items();
  GetParam().apply(q.dwgItems);
  q.hasDwg = true;
  EXPECT_FALSE(q.takeDxfFromItems());
  EXPECT_TRUE(q.hasDwg);
  EXPECT_FALSE(q.hasDxf);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedProxyGroups,
    ::testing::Values(Damage{"CountBeyondTheTape", [](std::vector<AcDbDwgItem>& it) { it[3].bits = 0xFFFFFFFF; }},
                      Damage{"Truncated", [](std::vector<AcDbDwgItem>& it) { it.pop_back(); }},
                      Damage{"ItemsLeftOver", [](std::vector<AcDbDwgItem>& it) { it.push_back(it.back()); }},
                      Damage{"UnknownGroupCode", [](std::vector<AcDbDwgItem>& it) { it[4].bits = 1999; }},
                      Damage{"WrongItemKind", [](std::vector<AcDbDwgItem>& it) { it[5].tag = AcDbDwgItem::kDouble; }}),
    zqtest::caseNames);

TEST(KeptGroups, DamagedKeepLeavesItUnchanged) {
  AcDbFileKeep keep;
  keep.header.emplace_back(L"$LTSCALE", everyKind());
  AcDbTapeDwgFiler tape;
  keep.toItems(&tape);
  std::vector<AcDbDwgItem> items = tape.items();
  items[0].bits = 1000;  // more variables than the tape holds
  AcDbFileKeep back;
  back.header.emplace_back(L"$KEPT", std::vector<AcDbDxfValue>());
  EXPECT_FALSE(back.fromItems(items));
  ASSERT_EQ(back.header.size(), 1u);
  EXPECT_EQ(back.header[0].first, L"$KEPT");
}

}  // namespace

namespace {

// The compact groups are the bytes the tape items of the groups take in a drawing container, and parse
// back from them into the same groups; a text no tape can hold is kept whole in memory and refused there.
TEST(KeptGroups, CompactGroupsAreTheirTapeItemsBytes) {
  const AcDbDxfGroups groups = everyKind();
  EXPECT_TRUE(same(groups.values(), everyKind()));
  AcDbTapeDwgFiler tape;
  AcDbFileKeep::putGroups(&tape, everyKind());
  EXPECT_EQ(groups.tapeItems(), tape.items().size());
  std::string items, why;
  ASSERT_TRUE(AcDbTapeBytes::appendCompact(tape.items(), items, why)) << why;
  std::size_t after = 0;
  Adesk::UInt64 count = 0;
  ASSERT_TRUE(
      AcDbTapeBytes::getVarint(reinterpret_cast<const Adesk::UInt8*>(items.data()), items.size(), after, count));
  std::string bytes;
  ASSERT_TRUE(groups.appendTape(bytes, nullptr, why)) << why;
  EXPECT_EQ(bytes, items.substr(after));

  AcDbDxfGroups back;
  std::size_t pos = 0, used = 0;
  ASSERT_TRUE(back.parseTape(reinterpret_cast<const Adesk::UInt8*>(bytes.data()), bytes.size(), pos, everyKind().size(),
                             nullptr, used));
  EXPECT_EQ(pos, bytes.size());
  EXPECT_EQ(used, tape.items().size());
  EXPECT_TRUE(same(back.values(), everyKind()));
  // Cut anywhere, the bytes are refused.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    std::size_t at = 0;
    EXPECT_FALSE(
        back.parseTape(reinterpret_cast<const Adesk::UInt8*>(bytes.data()), cut, at, everyKind().size(), nullptr, used))
        << cut;
  }

  AcDbDxfValue nul(1);
  nul.s = std::wstring(L"a\0b", 3);
  AcDbDxfGroups kept = {nul};
  EXPECT_EQ(kept.front().s, nul.s);
  std::string out;
  EXPECT_FALSE(kept.appendTape(out, nullptr, why));
  EXPECT_TRUE(out.empty());
}

// Written to a DXF text from their compact form (texts, reals and points taken in place), the groups give
// the text their values give, in both encodings: texts outside printable ASCII (escaped, encoded) included.
TEST(KeptGroups, CompactGroupsWriteTheTextOfTheirValues) {
  std::vector<AcDbDxfValue> values = everyKind();
  for (const wchar_t* text : {L"AcDbEntity", L"", L"tab\there", L"del\x7f", L"caf\u00e9"}) {
    AcDbDxfValue v(3);
    v.s = text;
    values.push_back(v);
  }
  AcDbDxfValue nul(1);
  nul.s = std::wstring(L"a\0b", 3);  // kept whole in memory, written escaped
  values.push_back(nul);
  const AcDbDxfGroups groups = values;
  struct ToText final : AcDbDxfGroups::Sink {
    AcDbDxfTextFormat::Out& o;
    explicit ToText(AcDbDxfTextFormat::Out& out) : o(out) {}
    void ascii(int code, std::string_view text) override { o.ascii(code, text); }
    void real(int code, double d) override { o.real(code, d); }
    void point(int code, const double* v, int dims) override {
      o.real(code, v[0]);
      o.real(code + 10, v[1]);
      if (dims == 3) o.real(code + 20, v[2]);
    }
    void value(const AcDbDxfValue& v) override { o.value(v, nullptr); }
  };
  for (bool utf8 : {false, true}) {
    AcDbDxfTextFormat::Out byValue(utf8), inPlace(utf8);
    for (const AcDbDxfValue& v : values) byValue.value(v, nullptr);
    ToText sink(inPlace);
    EXPECT_TRUE(groups.visit(sink));
    EXPECT_EQ(inPlace.bytes, byValue.bytes) << utf8;
  }
}

// Checking a compact tape without making its items answers as parsing it does, message included: whole,
// cut anywhere, or with any one byte changed.
TEST(KeptGroups, CheckingACompactTapeAnswersAsParsingIt) {
  AcDbTapeDwgFiler tape;
  AcDbFileKeep::putGroups(&tape, everyKind());
  tape.writeString(L"Grüße");
  tape.writeBytes("\x01\x02", 2);
  std::string bytes, why;
  ASSERT_TRUE(AcDbTapeBytes::appendCompact(tape.items(), bytes, why)) << why;
  auto agree = [](const std::string& b) {
    const auto* d = reinterpret_cast<const Adesk::UInt8*>(b.data());
    std::vector<AcDbDwgItem> items;
    std::string parsed, checked;
    const bool p = AcDbTapeBytes::parseCompact(d, b.size(), items, parsed);
    const bool c = AcDbTapeBytes::checkCompact(d, b.size(), checked);
    return p == c && (p || parsed == checked);
  };
  EXPECT_TRUE(agree(bytes));
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_TRUE(agree(bytes.substr(0, cut))) << cut;
  for (std::size_t k = 0; k < bytes.size(); ++k)
    for (unsigned char x : {0x00, 0x7F, 0x80, 0xC0, 0xFF}) {
      std::string b = bytes;
      b[k] = static_cast<char>(x);
      EXPECT_TRUE(agree(b)) << k << " " << int(x);
    }
}

}  // namespace
