#pragma once
// Reading R12 (AC1009) DXF: the file is rewritten, text to text, in the form of the 2000 format the reader
// reads, before it is read.
//
//   R12                                   read as
//   0 TABLE / 2 LAYER / 70 n              0 TABLE / 2 LAYER / 5 h / 330 0 / 100 AcDbSymbolTable / 70 n
//   0 LAYER / [5 h] / 2 ... / 62 ...      0 LAYER / 5 h / 330 table / 100 AcDbSymbolTableRecord /
//                                           100 AcDbLayerTableRecord / 2 ... / 62 ...
//   (no BLOCK_RECORD table)               a BLOCK_RECORD table, one record per BLOCK
//   0 BLOCK / 2 $MODEL_SPACE ...          0 BLOCK / ... / 2 *Model_Space (a block made when none is there)
//   0 ARC / [5 h] / 8 / 10 / 40 / 50 / 51  0 ARC / 5 h / 330 block / 100 AcDbEntity / 8 /
//                                           100 AcDbCircle / 10 / 40 / 100 AcDbArc / 50 / 51
//   (no OBJECTS)                          the named-object dictionary
//
// Every record gets a handle (its own 5 or 105 group, else a fresh one above every handle of the file and
// $HANDSEED) and its owner: a table record its table, an entity its block, an ENTITIES entity model space
// (paper space for 67 1), a VERTEX or SEQEND its POLYLINE, an ATTRIB or SEQEND its INSERT (66 1). An entity's
// elevation (38) becomes the z of its points, as the later form holds it (a 2-D polyline's in its 10 point,
// made when it has none) where it folds without a doubt: into points without a z or with a z of 0, and into
// world points only under the world's extrusion; else it stays as read. The entities of R12 (LINE, POINT, CIRCLE, ARC,
// TEXT, SOLID, TRACE, 3DFACE, POLYLINE/VERTEX/SEQEND, INSERT/ATTRIB/SEQEND, ATTDEF, SHAPE, DIMENSION,
// VIEWPORT: its view stays in its ACAD xdata) and the table records gain their subclass markers: each group goes to the
// subclass that holds its code, in the order read (xdata last); one that has subclass markers already (a writer of a
// later form that names AC1009) keeps its groups. Any other record keeps its groups as read, with its handle and owner
// and a warning. A DIMSTYLE's arrow block names (5, 6, 7) become references to those blocks' records (342, 343, 344);
// an empty one is dropped, and one naming no block is dropped with a warning.
#include <cstdint>
#include <string>
#include <vector>

namespace AcDbDxfR12 {

struct Upgraded {
  std::string text;                  // the 2000-form DXF text
  std::vector<std::uint32_t> lines;  // per line of text, the line of the file it came from (0: made)
  std::vector<std::string> warnings;
};

enum class Result { kNotR12, kUpgraded, kLaterForm, kFailed };

// kNotR12 when bytes name a version other than AC1009 (a drawing naming none is taken as R12), or their lines do not
// pair into groups (the reader then reads and reports them as any file); kLaterForm for a file that names AC1009 but is
// in the later form (it has a BLOCK_RECORD table), read as it is; kFailed with why for an R12 drawing whose structure
// is damaged.
Result upgrade(const std::string& bytes, Upgraded& out, std::string& why);

}  // namespace AcDbDxfR12
