/*
 * Writes a database with the DXF text writer or the container writer, then reads the bytes back
 * into a fresh database with the matching reader.
 */
#include "DrawingRoundTrip.h"

#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace zqtest {

RoundTrip roundTrip(AcDbDatabase* db, DrawingFormat format, AcDb::AcDbDwgVersion version) {
  RoundTrip trip;
  trip.back = std::make_unique<AcDbDatabase>(false, true);
  const bool dxf = format == DrawingFormat::kDxf;
  trip.status = dxf ? AcDbDxfText::write(db, version, trip.bytes, trip.why)
                    : AcDbDwgContainer::write(db, version, trip.bytes, trip.why);
  // A failed write returns at once, so back stays an unread database and why carries a write
  // prefix.
  if (trip.status != Acad::eOk) {
    trip.why = "write: " + trip.why;
    return trip;
  }
  trip.status = dxf ? AcDbDxfText::read(trip.back.get(), trip.bytes, trip.why)
                    : AcDbDwgContainer::read(trip.back.get(), trip.bytes, trip.why);
  if (trip.status != Acad::eOk) trip.why = "read: " + trip.why;
  return trip;
}

}  // namespace zqtest
