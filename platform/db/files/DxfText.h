#pragma once
// Real DXF text: HEADER, CLASSES, TABLES (LTYPE, LAYER, STYLE, BLOCK_RECORD and those kept as read), BLOCKS, ENTITIES,
// OBJECTS and EOF, every record's groups coming from the object's own dxfOutFields through a file DXF filer (type 0).
//
// Stand-in rules:
// - Text is UTF-8 from "AC1021" on; older versions use Windows-1252 with $DWGCODEPAGE "ANSI_1252" and
//   \U+XXXX for other characters. Reading before AC1021 decodes texts by the file's $DWGCODEPAGE
//   (ANSI_1250 to ANSI_1258); under any other code page they keep their bytes (read as 1252, with a
//   warning), and a file written before AC1021 names that code page again. Control characters in a text are written as
//   \U+XXXX in every version, so a value never breaks its line; readers decode \U+XXXX in every version.
// - Doubles are written in the shortest text that reads back to the same double (not finite: 0.0).
// - Model-space and paper-space entities are in ENTITIES, other blocks' entities in BLOCKS; the entities an
//   entity owns (an INSERT's ATTRIB records and their SEQEND) follow it, the SEQEND last; OBJECTS starts
//   with the named-object dictionary, then every other object in handle order. A table kept as read writes
//   the count of the records it holds (70) in place of the count it read when the two differ.
// - Every class with objects in the file whose record name is not a standard DXF name has a CLASS record.
// - A proxy holding only DWG items (read from a drawing container, its class absent) is written as
//   ACAD_PROXY_ENTITY / ACAD_PROXY_OBJECT naming its class's CLASS record (91: 500 + its position), its
//   items as marked tape bytes in 310 groups and its ids as 330/340/350/360; such a record reads back into
//   the same proxy. Another program's proxy record keeps its groups (its class number follows the CLASS
//   records written).
// - Reading: a record is read by the class its CLASSES entry names (demand loading its application when
//   the class is unknown), else by the class registered under the record name; an unknown class, a refused
//   read, or groups left unread make a proxy that keeps the record's groups whole. Tables other than the
//   four are kept as proxies with their records; every header variable is kept (AcDbFileKeep), and so are
//   the groups of a table, record or dictionary its class would write otherwise. Every handle gets its
//   stub before any object is read. AC1014 to AC1032 read (newer ones by the AC1021 layouts); AC1009 (R12)
//   is rewritten in the 2000 form first (DxfTextR12.h), its records gaining handles, owners and subclass
//   markers, so what is written of them has the markers its version needs.
// - Tolerated, with a warning (AcDbFileKeep::warnings): a reference group holding no handle (dropped), a
//   record whose owner names no record (it takes its table or block), a handle at or above 2^63 (a fresh
//   one), a number that is not finite or beyond the doubles' range (0.0; its record and line named), a
//   text longer than its class's fixed field (cut), a drawing naming no version (read as AC1009), blocks
//   that insert themselves (drawn once); a UTF-8 byte-order mark is skipped. The handle seed read is
//   above every handle of the file.
// - Owners are mended where they cannot hold the record, each with a warning naming it: a table record
//   belongs to the table of its record type; a BLOCK naming no owner is its block record by name (any
//   case), so its entities stay in the block; an entity or object naming itself, nothing, or a record that
//   cannot hold it gets its block, or the dictionary that lists it (else the named-object dictionary); the
//   named-object dictionary has no owner. Records kept as read keep their texts' \U+XXXX escapes as read.
// - Writing: a record kept as read is written as read while its object writes what it wrote when read, in
//   version 21 too (asked in its file's form there). Version 21 drops what AC1014 cannot hold: lineweights,
//   a layer's plot flag, true colours (kept as read or the object's own); objects whose data DXF does not
//   carry are counted by class; all are warnings of AcDbDatabase::lastSaveWarnings().
// - A file's opening 999 comments are kept (AcDbFileKeep) and written back at the top.
#include <string>

#include "db/AcDbDatabase.h"

namespace AcDbDxfText {
ZQ_EXPORT Acad::ErrorStatus write(AcDbDatabase* db, AcDb::AcDbDwgVersion ver, std::string& bytes, std::string& why);
// Reads into db (emptied first; left empty on failure).
ZQ_EXPORT Acad::ErrorStatus read(AcDbDatabase* db, const std::string& bytes, std::string& why);
// Whether a record name is one of DXF's own (no CLASS record needed).
ZQ_EXPORT bool isStandardRecordName(const std::wstring& name);
// Classes (by name) whose DXF records carry only their host base class's data, their own being filed only
// in a drawing container: write() warns once per such class with objects in the drawing, with their count
// (AcDbDatabase::lastSaveWarnings).
ZQ_EXPORT void setBaseDataOnlyInDxf(const std::wstring& className);
// Classes (by name) whose objects may hold data DXF does not carry: write() warns once per such class with
// the count of its objects for which loses answers true, what saying what is lost ("their ... are not kept in
// DXF; ...").
ZQ_EXPORT void setDataNotInDxf(const std::wstring& className, const std::string& what,
                               bool (*loses)(const AcDbObject*));
// Forgets what setDataNotInDxf said of the class (its module unloads: loses may be code of that module).
ZQ_EXPORT void forgetDataNotInDxf(const std::wstring& className);
}  // namespace AcDbDxfText
