"""Reads drawings other programs write and checks that nothing in them is lost.

For every version it writes a drawing with ezdxf (make_drawings.py), converts it .dxf -> .dxf and
.dxf -> .sdwg -> .dxf with zqhost, and compares each output with the drawing, record by record and group by
group (handles mapped through the records' own handles): every table record, entity and object with all
its groups, and every header variable. Each output must pass tools/dxfcheck.py and read in ezdxf with the
same entity counts. An R12 drawing is compared after the upgrade its records get on write (subclass markers
added, each group in the subclass of its code), and each record's owner must be its table, its block, model or
paper space, or its POLYLINE; the same drawing without handles reads too. A later drawing written in version
21 (from the .dxf and from the .sdwg) keeps every group that version holds as read; the drawing as another
program writes it (CONTINUOUS, default groups given, a comment at the top) keeps them, and the comment.
The project's own DXF seeds (proxies, damaged records, every filed class) go .dxf -> .sdwg -> .dxf with the
same groups as their .dxf -> .dxf conversion.
Usage: roundtrip.py ZQHOST WORKDIR DXFCHECK [SEED_DIR]"""
import os
import re
import subprocess
import sys

import ezdxf
from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_drawings  # noqa: E402
import checks  # noqa: E402

# Header variables the writer sets itself from the drawing it writes.
WRITTEN = {"$ACADVER", "$DWGCODEPAGE", "$HANDSEED"}
# Records the writer makes from the block itself.
MADE = {"BLOCK", "ENDBLK", "ENDTAB", "SECTION", "ENDSEC", "EOF", "CLASS"}


def is_reference(code):
    return 320 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481 or code == 1005


UNICODE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def text(value):
    """A text value as it reads: \\U+XXXX escapes decoded (files before AC1021 use them)."""
    return UNICODE.sub(lambda m: chr(int(m.group(1), 16)), value) if isinstance(value, str) else value


def load(path):
    """(header {name: [tags]}, records {handle: (type, [tags])}, order [handles])."""
    with open(path, "rt", encoding="utf-8" if read_version(path) >= "AC1021" else "cp1252",
              errors="surrogateescape") as f:
        tags = list(tag_compiler(iter(ascii_tags_loader(f))))
    header, records, order = {}, {}, []
    section, var, current = None, None, None
    for t in tags:
        code, value = t.code, text(t.value)
        if code == 0:
            current = None
            if value in ("SECTION", "ENDSEC", "EOF"):
                section = None
            if value not in MADE and section not in (None, "HEADER", "CLASSES"):
                current = [value, []]
            continue
        if section is None and code == 2:
            section = value
            continue
        if section == "HEADER":
            if code == 9:
                var = value
                header[var] = []
            else:
                header[var].append((code, value))
            continue
        if current is not None:
            if code in (5, 105) and not any(c in (5, 105) for c, _ in current[1]):
                records[value] = current
                order.append(value)
            current[1].append((code, value))
    return header, records, order


def read_version(path):
    with open(path, "rb") as f:
        data = f.read(4096).decode("latin-1")
    at = data.find("$ACADVER")
    return data[at:at + 40].split()[2] if at >= 0 else "AC1015"


# The subclasses of the R12 records in the 2000 form: (marker, codes it holds, holds the rest).
ENTITY_CODES = {8, 6, 62, 67, 38, 48, 60}
RECORD_MARKERS = {"VPORT": "AcDbViewportTableRecord", "LTYPE": "AcDbLinetypeTableRecord",
                  "LAYER": "AcDbLayerTableRecord", "STYLE": "AcDbTextStyleTableRecord", "VIEW": "AcDbViewTableRecord",
                  "UCS": "AcDbUCSTableRecord", "APPID": "AcDbRegAppTableRecord", "DIMSTYLE": "AcDbDimStyleTableRecord"}
DIMENSION_KINDS = {0: [("AcDbAlignedDimension", {12, 13, 14, 50, 52}, False), ("AcDbRotatedDimension", set(), False)],
                   1: [("AcDbAlignedDimension", {12, 13, 14, 50, 52}, False)],
                   2: [("AcDb2LineAngularDimension", {13, 14, 15, 16}, False)],
                   3: [("AcDbDiametricDimension", {15, 40}, False)], 4: [("AcDbRadialDimension", {15, 40}, False)],
                   5: [("AcDb3PointAngularDimension", {13, 14, 15}, False)],
                   6: [("AcDbOrdinateDimension", {13, 14}, False)]}


def r12_subclasses(kind, tags):
    flags = next((int(v) for c, v in tags if c == 70), 0)
    plain = {"LINE": "AcDbLine", "POINT": "AcDbPoint", "CIRCLE": "AcDbCircle", "SOLID": "AcDbTrace",
             "TRACE": "AcDbTrace", "3DFACE": "AcDbFace", "SHAPE": "AcDbShape", "VIEWPORT": "AcDbViewport"}
    if kind in plain:
        return [(plain[kind], set(), True)]
    if kind == "ARC":
        return [("AcDbCircle", set(), True), ("AcDbArc", {50, 51}, False)]
    if kind == "TEXT":
        return [("AcDbText", set(), True), ("AcDbText", {73}, False)]
    if kind == "ATTRIB":
        return [("AcDbText", set(), True), ("AcDbAttribute", {2, 70, 73, 74}, False)]
    if kind == "ATTDEF":
        return [("AcDbText", set(), True), ("AcDbAttributeDefinition", {3, 2, 70, 73, 74}, False)]
    if kind == "SEQEND":
        return []
    if kind == "INSERT":
        array = any(c in (70, 71) and int(v) > 1 for c, v in tags)
        return [("AcDbMInsertBlock" if array else "AcDbBlockReference", set(), True)]
    if kind == "POLYLINE":
        return [("AcDbPolyFaceMesh" if flags & 64 else "AcDbPolygonMesh" if flags & 16 else
                 "AcDb3dPolyline" if flags & 8 else "AcDb2dPolyline", set(), True)]
    if kind == "VERTEX":
        if flags & 128 and not flags & 64:
            return [("AcDbFaceRecord", set(), True)]
        return [("AcDbVertex", set(), False),
                ("AcDbPolyFaceMeshVertex" if flags & 128 else "AcDbPolygonMeshVertex" if flags & 64 else
                 "AcDb3dPolylineVertex" if flags & 32 else "AcDb2dVertex", set(), True)]
    if kind == "DIMENSION":
        return [("AcDbDimension", set(), True)] + DIMENSION_KINDS.get(flags & 7, [])
    return None


# The points that take an R12 entity's elevation (38) as their z: (object points, world points) by x code.
ELEVATION_POINTS = {"LINE": ((), (10, 11)), "POINT": ((), (10,)), "3DFACE": ((), (10, 11, 12, 13)),
                    "SOLID": ((10, 11, 12, 13), ()), "TRACE": ((10, 11, 12, 13), ()), "CIRCLE": ((10,), ()),
                    "ARC": ((10,), ()), "SHAPE": ((10,), ()), "INSERT": ((10,), ()), "TEXT": ((10, 11), ()),
                    "ATTRIB": ((10, 11), ()), "ATTDEF": ((10, 11), ()), "DIMENSION": ((11, 12), (10, 13, 14, 15, 16))}


def r12_elevation_folded(kind, tags):
    """An R12 entity's groups with its elevation as the z of its points, where that is beyond doubt: the points
    lack a z or have z 0, world points only under the world's extrusion; a 2-D polyline's goes into its 10
    point (made when it has none). Else the groups as read. Points are compiled tags: (code, (x, y[, z]))."""
    n = next((k for k, t in enumerate(tags) if t[0] == 1001), len(tags))
    body = tags[:n]
    flags = next((int(v) for c, v in body if c == 70), 0)
    if kind == "POLYLINE":
        points = ((10,), ()) if not flags & (8 | 16 | 64) else None
    elif kind == "VERTEX":
        points = ((), (10,)) if flags & (32 | 64 | 128) else ((10,), ())
    else:
        points = ELEVATION_POINTS.get(kind)
    elevations = [v for c, v in body if c == 38]
    if points is None or len(elevations) != 1:
        return tags
    value = dict((c, v) for c, v in reversed(body))  # the first group of each code
    tilted = tuple(value.get(210, (0.0, 0.0, 1.0))) != (0.0, 0.0, 1.0)
    fold = []
    for world, codes in ((False, points[0]), (True, points[1])):
        for x in codes:
            if x not in value:
                continue
            if (world and tilted) or (len(value[x]) == 3 and value[x][2] != 0.0):
                return tags
            fold.append(x)
    if 10 not in fold and kind != "POLYLINE":
        return tags
    e = elevations[0]
    out = []
    for code, v in body:
        if code == 38:
            out += [] if 10 in fold else [(10, (0.0, 0.0, e))]
        elif code in fold and value[code] is v:
            out.append((code, (v[0], v[1], e)))
        else:
            out.append((code, v))
    return out + tags[n:]


def r12_upgraded(kind, tags, blocks):
    """An R12 record's groups (no handle) as they are written: with the subclass markers of their version; a
    dimension style's arrow block names (5, 6, 7; NAME or the predefined arrow's _NAME) refer to the block."""
    if kind in RECORD_MARKERS:
        kept = []
        for code, value in tags:
            if kind != "DIMSTYLE" or code not in (5, 6, 7):
                kept.append((code, value))
            elif value:
                block = value if value.upper() in blocks else "_" + value
                kept += [(337 + code, ("block", block.upper()))] if block.upper() in blocks else []
        return [(100, "AcDbSymbolTableRecord"), (100, RECORD_MARKERS[kind])] + kept
    subs = r12_subclasses(kind, tags)
    if subs is None:
        return tags
    tags = r12_elevation_folded(kind, tags)
    n = next((k for k, t in enumerate(tags) if t[0] == 1001), len(tags))
    body, xdata = tags[:n], tags[n:]

    def home(code):
        if code in ENTITY_CODES:
            return -1
        held = [k for k, (_, codes, _) in enumerate(subs) if code in codes]
        return held[0] if held else next((k for k, (_, _, rest) in enumerate(subs) if rest), -1)
    out = [(100, "AcDbEntity")] + [t for t in body if home(t[0]) == -1]
    for k, (marker, _, _) in enumerate(subs):
        out += [(100, marker)] + [t for t in body if home(t[0]) == k]
    return out + xdata


def r12_expected(path):
    """{handle: (kind, groups as upgraded, owner)} of an R12 drawing's table records and entities, the owner
    as ("TABLE", name), ("BLOCK_RECORD", name) or ("handle", h)."""
    with open(path, "rt", encoding="cp1252") as f:
        tags = [(t.code, text(t.value)) for t in tag_compiler(iter(ascii_tags_loader(f)))]
    records, current = [], None
    for code, value in tags:
        if code == 0:
            current = [value, []]
            records.append(current)
        elif current is not None:
            current[1].append((code, value))
    spaces = {"$MODEL_SPACE": "*Model_Space", "$PAPER_SPACE": "*Paper_Space"}
    blocks = {next(v for c, v in groups if c == 2).upper() for kind, groups in records if kind == "BLOCK"}
    # The POLYLINE or INSERT (with 66 1) whose VERTEX or ATTRIB records and SEQEND follow, and their kind.
    expected, section, table, block, sequence = {}, None, None, None, None
    for kind, groups in records:
        if kind == "SECTION":
            section = groups[0][1]
            continue
        if kind in ("TABLE", "BLOCK"):
            name = next(v for c, v in groups if c == 2)
            table, block = (name, None) if kind == "TABLE" else (None, spaces.get(name.upper(), name))
            continue
        if kind in ("ENDTAB", "ENDBLK", "ENDSEC", "EOF"):
            continue
        handle_code = 105 if kind == "DIMSTYLE" else 5
        handle = next((v for c, v in groups if c == handle_code), None)
        rest = [t for t in groups if t[0] != handle_code]
        if section == "TABLES":
            owner = ("TABLE", table)
        elif sequence and kind in (sequence[1], "SEQEND"):
            owner = ("handle", sequence[0])
        elif section == "BLOCKS":
            owner = ("BLOCK_RECORD", block)
        else:
            owner = ("BLOCK_RECORD", "*Paper_Space" if (67, 1) in groups else "*Model_Space")
        if kind == "POLYLINE":
            sequence = (handle, "VERTEX")
        elif kind == "INSERT" and (66, 1) in groups:
            sequence = (handle, "ATTRIB")
        elif not sequence or kind != sequence[1]:
            sequence = None
        expected[handle] = (kind, r12_upgraded(kind, rest, blocks), owner)
    return expected


def compare_r12(expected, out, label):
    problems = []
    _, r2, _ = out
    for handle, (kind, want, owner) in expected.items():
        if handle not in r2:
            problems.append(f"{label}: {kind} {handle} lost")
            continue
        kind2, tags2 = r2[handle]
        got = [t for t in tags2 if t[0] not in (5, 105, 330)]
        # Arrow blocks by the name of the block record referred to.
        got = [(c, ("block", next(v2 for c2, v2 in r2[v][1] if c2 == 2).upper()) if v in r2 else v)
               if 342 <= c <= 344 else (c, v) for c, v in got]
        if kind2 != kind or got != want:
            problems.append(f"{label}: {kind} {handle}: {want} became {kind2} {got}")
        owners = [v for c, v in tags2 if c == 330]
        of = r2.get(owners[0]) if owners else None
        named = (of[0], next((v for c, v in of[1] if c == 2), None)) if of and of[0] in ("TABLE", "BLOCK_RECORD") else None
        if (named or ("handle", owners[0] if owners else None)) != owner:
            problems.append(f"{label}: {kind} {handle}: owner {owners} is not {owner}")
    return problems


def file_lines(path):
    """The file's lines as bytes, without their line ends."""
    with open(path, "rb") as f:
        return f.read().split(b"\n")


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def without_handles(src, path):
    """The R12 drawing as a program without handles writes it: no 5 or 105 groups, $HANDLING 0."""
    lines = file_lines(src)
    out, k = [], 0
    while k + 1 < len(lines):
        code, value = lines[k].strip(), lines[k + 1]
        if code in (b"5", b"105") and not (k >= 2 and lines[k - 2].strip() == b"9") and value.strip() != b"":
            k += 2
            continue
        out += [lines[k], b"0" if k >= 2 and lines[k - 1].strip() == b"$HANDLING" else value]
        k += 2
    write_lines(path, out + lines[k:])


def with_elevations(src, path):
    """The R12 drawing as a writer before R11 gives it: each entity of ENTITIES (SEQEND aside) with an
    elevation (38 2.5) after its layer, every second one's points without their z groups of 0, a POLYLINE
    without its point 0,0,0."""
    lines = file_lines(src)
    out, k, section, entity, n = [], 0, None, None, 0
    while k + 1 < len(lines):
        code, value = lines[k].strip(), lines[k + 1]
        k += 2
        if code == b"0":
            entity = value.strip() if section == b"ENTITIES" and value.strip() not in (b"SEQEND", b"ENDSEC") else None
            n += entity is not None
        elif code == b"2" and out and out[-1].strip() == b"SECTION":
            section = value.strip()
        elif entity and n % 2 == 0 and code in (b"30", b"31", b"32", b"33", b"34", b"35", b"36") and float(value) == 0:
            continue
        elif entity == b"POLYLINE" and code in (b"10", b"20", b"30") and float(value) == 0:
            continue
        out += [lines[k - 2], value]
        if entity and code == b"8":
            out += [b" 38", b"2.5"]
    write_lines(path, out + lines[k:])


def attribs_owned_by_insert(src, path):
    """The drawing as a writer gives it that has an INSERT own its ATTRIB records and their SEQEND (330 the
    INSERT; ezdxf names the block), the SEQEND's handle below the attributes'."""
    lines = file_lines(src)
    out, k, insert, kind, groups = [], 0, None, None, 0
    while k + 1 < len(lines):
        code, value = lines[k].strip(), lines[k + 1]
        k += 2
        if code == b"0":
            if kind == b"SEQEND" or value.strip() not in (b"ATTRIB", b"SEQEND"):
                insert = None
            kind, groups = value.strip(), 0
        groups += 1
        # The handle and the owner are the record's first groups.
        if code == b"5" and kind == b"INSERT" and groups == 2:
            insert = value.strip()
        elif code == b"330" and kind in (b"ATTRIB", b"SEQEND") and insert and groups == 3:
            value = insert
        out += [lines[k - 2], value]
    write_lines(path, out + lines[k:])


def as_another_writer(src, path):
    """The drawing as another program writes it: a comment (999) at the top, the linetype of its layers and
    of a LINE spelt CONTINUOUS, that LINE's colour by layer given (62 256), an LWPOLYLINE's constant width
    of 0 given (43 0)."""
    lines = file_lines(src)
    out, k, kind, line_done, poly_done = [b"999", b"written by another program"], 0, None, False, False
    while k + 1 < len(lines):
        code, value = lines[k].strip(), lines[k + 1]
        k += 2
        if code == b"0":
            kind = value.strip()
        if code == b"6" and value.strip() == b"Continuous":
            value = b"CONTINUOUS"
        out += [lines[k - 2], value]
        if kind == b"LINE" and code == b"8" and not line_done:
            out += [b"  6", b"CONTINUOUS", b" 62", b"256"]
            line_done = True
        elif kind == b"LWPOLYLINE" and code == b"70" and not poly_done:
            out += [b" 43", b"0.0"]
            poly_done = True
    write_lines(path, out + lines[k:])


def held_at_21(drawing):
    """The drawing's header variables and records less what version 21 (AC1014) cannot hold: lineweights
    (370-379, a header variable of them all), and in an entity's or a layer's common groups true colours
    (420-439) and a layer's plot flag (290)."""
    header, records, order = drawing
    kept = {var: tags for var, tags in header.items() if not tags or not all(370 <= c <= 379 for c, _ in tags)}
    held = {}
    for handle, (kind, tags) in records.items():
        part, out = None, []
        for code, value in tags:
            if code == 100:
                part = value
            if 370 <= code <= 379 or (part in ("AcDbEntity", "AcDbLayerTableRecord") and 420 <= code <= 439) or \
                    (part == "AcDbLayerTableRecord" and code == 290):
                continue
            out.append((code, value))
        held[handle] = (kind, out)
    return kept, held, order


def opening_comment(path):
    lines = file_lines(path)
    return [l.strip() for l in lines[:2]]


def compare(src, out, label):
    problems = []
    h1, r1, order1 = src
    h2, r2, _ = out
    for var, tags in h1.items():
        if var in WRITTEN:
            continue
        if var not in h2:
            problems.append(f"{label}: header variable {var} lost")
        elif h2[var] != tags:
            problems.append(f"{label}: header variable {var}: {tags} became {h2[var]}")
    for handle in order1:
        kind, tags = r1[handle]
        if handle not in r2:
            problems.append(f"{label}: {kind} {handle} lost")
            continue
        kind2, tags2 = r2[handle]
        if kind2 != kind:
            problems.append(f"{label}: {kind} {handle} became {kind2}")
            continue
        a = [t for t in tags if t[0] not in (5, 105)]
        b = [t for t in tags2 if t[0] not in (5, 105)]
        if a != b:
            for k, (x, y) in enumerate(zip(a + [None] * len(b), b + [None] * len(a))):
                if x != y:
                    problems.append(f"{label}: {kind} {handle}: group {k} {x} became {y}")
                    break
    return problems


def counts(path):
    """Each layout's entities (an INSERT with the tags and texts of the attributes ezdxf attaches to it), and
    the block names."""
    doc = ezdxf.readfile(path)

    def kind(e):
        if e.dxftype() != "INSERT":
            return e.dxftype()
        return "INSERT" + "".join(f" {a.dxf.tag}={a.dxf.text}" for a in e.attribs)
    return {name: sorted(kind(e) for e in layout) for name, layout in
            ((l.name, l) for l in doc.layouts)} | {"*blocks": sorted(b.name for b in doc.blocks)} | \
        {"*block " + b.name: sorted(kind(e) for e in b) for b in doc.blocks if not b.is_any_layout}


def run(args):
    subprocess.run(args, check=True, capture_output=True)


def main():
    zqhost, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    problems = []
    outputs = []
    r12 = ("R12", "R12-elevation")
    for version in make_drawings.VERSIONS + ["R12-no-handles", "R12-elevation", "R2000-owned-attribs",
                                             "R2007-another-writer"]:
        src = os.path.join(work, f"{version}.dxf")
        if version == "R2007-another-writer":
            as_another_writer(os.path.join(work, "R2007.dxf"), src)
        elif version == "R2000-owned-attribs":
            attribs_owned_by_insert(os.path.join(work, "R2000.dxf"), src)
        elif version == "R12-no-handles":
            without_handles(os.path.join(work, "R12.dxf"), src)
        elif version == "R12-elevation":
            with_elevations(os.path.join(work, "R12.dxf"), src)
        else:
            make_drawings.make(version, src)
        direct = os.path.join(work, f"{version}.out.dxf")
        sdwg = os.path.join(work, f"{version}.sdwg")
        back = os.path.join(work, f"{version}.back.dxf")
        # An R12 drawing is upgraded alike for every version written.
        older = [(os.path.join(work, f"{version}.v{v}.dxf"), v) for v in (("21", "23", "25") if version in r12 else ())]
        # A later drawing in version 21: what that version holds of every record is written as read, from the
        # .dxf and from its .sdwg alike.
        at21 = [] if version.startswith("R12") else [(src, os.path.join(work, f"{version}.v21.dxf")),
                                                      (sdwg, os.path.join(work, f"{version}.sdwg.v21.dxf"))]
        try:
            run([zqhost, "--home", os.path.join(work, "home"), "convert", src, direct])
            run([zqhost, "--home", os.path.join(work, "home"), "convert", src, sdwg])
            run([zqhost, "--home", os.path.join(work, "home"), "convert", sdwg, back])
            for path, v in older:
                run([zqhost, "--home", os.path.join(work, "home"), "convert", src, path, "--version", v])
            for path, out in at21:
                r = subprocess.run([zqhost, "--home", os.path.join(work, "home"), "convert", path, out, "--version",
                                    "21"], check=True, capture_output=True, text=True)
                # What version 21 cannot hold is warned of by kind (the drawing has each kind).
                for kind in ("lineweight(s)", "layer plot flag(s)", "true colour group(s)"):
                    if version == "R2007-another-writer" and f"{kind} dropped: version 21" not in r.stderr:
                        problems.append(f"{version}: {out}: no warning of the {kind} dropped: {r.stderr[-300:]}")
        except subprocess.CalledProcessError as e:
            problems.append(f"{version}: {' '.join(e.cmd[1:])} failed: {e.stdout.decode()}{e.stderr.decode()}")
            continue
        original = load(src)
        # ezdxf 0.18 fails on a SHAPE with an elevation: the drawing before its elevations has the same entities.
        want = counts(os.path.join(work, "R12.dxf") if version == "R12-elevation" else src)
        for path, label in [(direct, f"{version} .dxf"), (back, f"{version} .sdwg")] + \
                [(path, f"{version} .dxf version {v}") for path, v in older] + \
                [(out, f"{version} {os.path.splitext(path)[1]} version 21") for path, out in at21]:
            outputs.append(path)
            if version == "R2007-another-writer" and opening_comment(path) != [b"999", b"written by another program"]:
                problems.append(f"{label}: the opening comment became {opening_comment(path)}")
            if label.endswith("version 21") and version not in r12:
                problems += compare(held_at_21(original), load(path), label)
            elif version in r12:
                out = load(path)
                problems += compare((original[0], {}, []), out, label)  # the header variables
                problems += compare_r12(r12_expected(src), out, label)
            elif version != "R12-no-handles":
                problems += compare(original, load(path), label)
            try:
                got = counts(path)
            except Exception as e:  # noqa: BLE001 - any failure to read is the finding
                problems.append(f"{label}: ezdxf cannot read the output: {e!r}")
                continue
            if label.endswith("version 21"):
                # ezdxf makes the arrow blocks it lacks when it loads a file before AC1015.
                got = {k: v for k, v in got.items() if not k.startswith("*block ") or k in want}
                got["*blocks"] = [b for b in got["*blocks"] if b in want["*blocks"]]
            if got != want:
                problems.append(f"{label}: entity counts {want} became {got}")
    seeds = sys.argv[4] if len(sys.argv) > 4 else None
    for name in sorted(os.listdir(seeds)) if seeds else []:
        src = os.path.join(seeds, name)
        direct = os.path.join(work, "seed-" + name)
        sdwg, back = direct + ".sdwg", direct + ".back.dxf"
        try:
            run([zqhost, "--home", os.path.join(work, "home"), "convert", src, direct])
            run([zqhost, "--home", os.path.join(work, "home"), "convert", direct, sdwg])
            run([zqhost, "--home", os.path.join(work, "home"), "convert", sdwg, back])
        except subprocess.CalledProcessError as e:
            problems.append(f"seed {name}: {' '.join(e.cmd[1:])} failed: {e.stderr.decode()}")
            continue
        problems += compare(load(direct), load(back), f"seed {name} .sdwg")
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
