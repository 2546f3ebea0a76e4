/*
 * Checks the typed DXF readers against an in-memory filer: groups are written, the filer is
 * rewound, then read back in the same order. Each reader takes one group, checks its code and
 * converts its value. A mismatch answers eInvalidInput, still consumes the group and leaves the
 * output alone. Strings are cut to fit the caller's buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DxfReaders.h"
#include "HostFixture.h"
#include "db/AcDbDxfFiler.h"

namespace {

class DxfReaders : public ::testing::Test {
 protected:
  TestHost host_;
  AcDbMemoryDxfFiler filer_;
};

TEST_F(DxfReaders, EachReaderTakesItsOwnGroup) {
  filer_.writeInt16(70, 12);
  filer_.writeInt32(90, 123456789);
  filer_.writeDouble(40, 2.5);
  filer_.writeString(1, L"caf\u00e9 \u0416");
  filer_.rewind();
  short s = 0;
  long l = 0;
  double d = 0;
  char text[33];
  EXPECT_EQ(readDxfShort(&filer_, s), Acad::eOk);
  EXPECT_EQ(readDxfLong(&filer_, l), Acad::eOk);
  EXPECT_EQ(readDxfReal(&filer_, d), Acad::eOk);
  EXPECT_EQ(readDxfString(&filer_, text, sizeof text), Acad::eOk);
  EXPECT_EQ(s, 12);
  EXPECT_EQ(l, 123456789);
  EXPECT_EQ(d, 2.5);
  // é comes back as the byte 0xE9; Ж, which has no narrow form here, becomes '?'.
  EXPECT_STREQ(text, "caf\xe9 ?");
  // Past the last group the filer's status comes back.
  EXPECT_EQ(readDxfShort(&filer_, s), Acad::eEndOfFile);
  // On end of file, the output keeps its earlier value.
  EXPECT_EQ(s, 12);
}

TEST_F(DxfReaders, WrongGroupAnswersInvalidInputKeepsOutputAndConsumes) {
  filer_.writeInt32(90, 7);
  filer_.writeInt16(70, 3);
  filer_.rewind();
  short s = 99;
  EXPECT_EQ(readDxfShort(&filer_, s), Acad::eInvalidInput);
  EXPECT_EQ(s, 99);
  EXPECT_EQ(readDxfShort(&filer_, s), Acad::eOk);  // the 90 was consumed: the next read is in step
  EXPECT_EQ(s, 3);
}

TEST_F(DxfReaders, LongTextIsCutToTheBuffer) {
  std::wstring forty(40, L'm');
  filer_.writeString(1, forty.c_str());
  filer_.rewind();
  char name[33];
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(readDxfString(&filer_, name, sizeof name), Acad::eOk);
  // Forty characters are cut to 32 plus a terminator, filling the 33-byte buffer and overwriting
  // every 'x'.
  EXPECT_EQ(std::string(name), std::string(32, 'm'));
}

TEST_F(DxfReaders, ObjectIdOfANullReference) {
  filer_.writeObjectId(340, AcDbObjectId::kNull);
  filer_.rewind();
  AcDbObjectId id;
  // A null reference written as group 340 reads back as a null id.
  EXPECT_EQ(readDxfObjectId(&filer_, id), Acad::eOk);
  EXPECT_TRUE(id.isNull());
}

}  // namespace
