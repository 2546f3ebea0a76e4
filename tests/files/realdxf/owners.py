"""Other writers' conventions and damaged owners: each case changes a drawing ezdxf wrote as a writer does or
as damage leaves it. The read warns as the case says (naming the record), exits 0, and .dxf -> .dxf and
.dxf -> .sdwg -> .dxf give every table record, entity, object and group of the drawing the case expects
(the undamaged drawing, owners as they were, unless the case says otherwise), the same entities in each
layout and block (ezdxf), and outputs that pass tools/dxfcheck.py.
Usage: owners.py ZQHOST WORKDIR DXFCHECK"""
import os
import re
import subprocess
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_drawings  # noqa: E402
import roundtrip  # noqa: E402
import checks  # noqa: E402


def base(path):
    """The R2000 drawing of the round trip, written to path, as text, and the handles the cases change."""
    doc = ezdxf.new("R2000", setup=True)
    make_drawings.fill(doc)
    msp = doc.modelspace()
    h = {
        "nod": doc.rootdict.dxf.handle, "groups": doc.rootdict["ACAD_GROUP"].dxf.handle,
        "layer table": doc.layers.head.dxf.handle, "style": doc.styles.get("Schrift").dxf.handle,
        "line": next(e for e in msp if e.dxftype() == "LINE").dxf.handle,
        "circle": next(e for e in msp if e.dxftype() == "CIRCLE").dxf.handle,
        "tag": doc.blocks.get("TAG").block_record.dxf.handle,
        "rahmen": doc.blocks.get("RAHMEN").block_record.dxf.handle,
        "tag circle": next(e for e in doc.blocks.get("TAG") if e.dxftype() == "CIRCLE").dxf.handle,
        "listed": doc.rootdict["ZQ_FREI"].dxf.handle, "unknown": "FFF0",
        "model": doc.block_records.get("*Model_Space").dxf.handle,
    }
    doc.saveas(path)
    with open(path, "rb") as f:
        return f.read().decode("cp1252"), h


class Groups:
    """A drawing's groups as (code, value) lines, edited by record."""

    def __init__(self, text):
        lines = text.split("\n")
        self.pairs = [[lines[k], lines[k + 1]] for k in range(0, len(lines) - 1, 2)]

    def text(self):
        return "".join(f"{c}\n{v}\n" for c, v in self.pairs)

    def records(self, kind=None):
        """(start, end) of every record (of that kind), its 0 group first."""
        starts = [k for k, (c, _) in enumerate(self.pairs) if c.strip() == "0"] + [len(self.pairs)]
        return [(a, b) for a, b in zip(starts, starts[1:]) if kind is None or self.pairs[a][1] == kind]

    def record_of(self, handle):
        return next((a, b) for a, b in self.records()
                    if any(c.strip() in ("5", "105") and v == handle for c, v in self.pairs[a + 1:a + 2]))

    def set_owner(self, at, owner):
        """The record's owner group (the first 330 outside its 102 groups) set to owner; None drops it."""
        a, b = at
        inside = False
        for k in range(a + 1, b):
            c, v = self.pairs[k][0].strip(), self.pairs[k][1]
            if c == "102":
                inside = v.startswith("{")
            elif c == "330" and not inside:
                if owner is None:
                    del self.pairs[k]
                else:
                    self.pairs[k][1] = owner
                return self
        raise AssertionError(f"no owner group in {self.pairs[a]}")

    def section(self, name):
        a = next(k for k, (c, v) in enumerate(self.pairs) if c.strip() == "2" and v == name and self.pairs[k - 1][1] == "SECTION")
        b = next(k for k in range(a, len(self.pairs)) if self.pairs[k][1] == "ENDSEC")
        return a, b


def owner(key, to):
    """The record of handle key gets the owner to (a handle key, a handle, or None for none)."""
    def change(text, h):
        g = Groups(text)
        return g.set_owner(g.record_of(h[key]), h.get(to, to)).text()
    return change


def unlisted(to):
    """The XRECORD the named-object dictionary lists (ZQ_FREI) left out of it, its owner to."""
    def change(text, h):
        g = Groups(text)
        a, b = g.record_of(h["nod"])
        k = next(k for k in range(a, b) if g.pairs[k][0].strip() == "3" and g.pairs[k][1] == "ZQ_FREI")
        del g.pairs[k:k + 2]
        return owner("listed", to)(g.text(), h)
    return change


def in_layer_table(kind, *groups):
    """A record of no table's type (a damaged LAYER) after the layer table's head, with those groups."""
    def change(text, h):
        g = Groups(text)
        b = next(b for a, b in g.records("TABLE") if g.pairs[a + 1][1] == "LAYER")
        g.pairs[b:b] = [["  0", kind], ["  5", h["unknown"]], ["330", h["layer table"]]] + [list(p) for p in groups]
        return g.text()
    return change


def between_tables(text, h):
    """A record of no table's type, naming no owner, after the layer table's ENDTAB (in no table)."""
    g = Groups(text)
    b = next(b for a, b in g.records("TABLE") if g.pairs[a + 1][1] == "LAYER")
    end = next(k for k in range(b, len(g.pairs)) if g.pairs[k][1] == "ENDTAB")
    g.pairs[end + 1:end + 1] = [["  0", "LAYTCH"], ["  5", h["unknown"]], ["100", "AcDbHatchStyle"], [" 70", "1"]]
    return g.text()


def before_blocks(text, h):
    """A LINE in BLOCKS before its first BLOCK (in no block), its owner a handle no record has."""
    g = Groups(text)
    a, _ = g.section("BLOCKS")
    g.pairs[a + 1:a + 1] = [["  0", "LINE"], ["  5", h["unknown"]], ["330", "ABCDEF"], ["100", "AcDbEntity"],
                            ["  8", "0"], ["100", "AcDbLine"], [" 10", "0.0"], [" 20", "0.0"], [" 30", "0.0"],
                            [" 11", "1.0"], [" 21", "1.0"], [" 31", "0.0"]]
    return g.text()


def block_record_unread(text, h):
    """The TAG block record's subclass marker misspelt, so its class refuses the record."""
    g = Groups(text)
    a, b = g.record_of(h["tag"])
    k = next(k for k in range(a, b) if g.pairs[k] == ["100", "AcDbBlockTableRecord"])
    g.pairs[k][1] = "AcDbBlockT/ableRecord"
    return g.text()


def without_null_layout(key):
    """The expected drawing of a rebuilt block record: the undamaged one, its record's null layout (340 0) gone."""
    def change(text, h):
        g = Groups(text)
        a, b = g.record_of(h[key])
        g.pairs[a:b] = [p for p in g.pairs[a:b] if p != ["340", "0"]]
        return g.text()
    return change


def object_in_entities(text, h):
    """A record in ENTITIES whose CLASS record says it is no entity."""
    g = Groups(text)
    a, _ = g.section("CLASSES")
    g.pairs[a + 1:a + 1] = [["  0", "CLASS"], ["  1", "ZQLOOSE"], ["  2", "ZqLooseData"], ["  3", "ZQLOOSE"],
                            [" 90", "0"], ["280", "0"], ["281", "0"]]
    a, _ = g.section("ENTITIES")
    g.pairs[a + 1:a + 1] = [["  0", "ZQLOOSE"], ["  5", h["unknown"]], ["330", h["model"]], ["100", "ZqLooseData"],
                            [" 70", "1"]]
    return g.text()


def block_of_no_record(text, h):
    """The TAG block renamed TAGX (no block record has that name), it and its circle owned by a text style."""
    g = Groups(text)
    at = next(r for r in g.records("BLOCK") if ["  2", "TAG"] in g.pairs[r[0]:r[1]])
    g.set_owner(at, h["style"])
    g.set_owner(g.record_of(h["tag circle"]), h["style"])
    for k in range(*at):
        if g.pairs[k][0].strip() in ("2", "3") and g.pairs[k][1] == "TAG":
            g.pairs[k][1] = "TAGX"
    return g.text()


def self_owned(text, h):
    """A model-space entity and a block's entity each naming itself as its owner."""
    g = Groups(text)
    for key in ("line", "tag circle"):
        g.set_owner(g.record_of(h[key]), h[key])
    return g.text()


def table_records_owned_by_another_table(text, h):
    g = Groups(text)
    for kind in ("STYLE", "VPORT"):
        for at in g.records(kind):
            g.set_owner(at, h["layer table"])
    return g.text()


def blocks_without_owners(text, h):
    """BLOCK, ENDBLK and every entity between them without their 330; one BLOCK names its block in lower case."""
    g = Groups(text)
    a, b = g.section("BLOCKS")
    for at in reversed([r for r in g.records() if a < r[0] < b]):
        g.set_owner(at, None)
    for at in g.records("BLOCK"):
        for k in range(*at):
            if g.pairs[k][0].strip() == "2" and g.pairs[k][1] == "TAG":
                g.pairs[k][1] = "tag"
    return g.text()


def no_acadver(text, h):
    lines = text.split("\n")
    k = lines.index("$ACADVER")
    return "\n".join(lines[:k - 1] + lines[k + 3:])


def no_header(text, h):
    a = text.index("  0\nSECTION\n  2\nHEADER\n")
    b = text.index("  0\nENDSEC\n", a) + len("  0\nENDSEC\n")
    return text[:a] + text[b:]


def moved(kind, block, to):
    """The case's drawing is the damaged one, with an entity of that kind in another block."""
    def counts(c):
        c[block].remove(kind)
        c[to] = sorted(c[to] + [kind])
        return c
    return counts


def capital_continuous(text, h):
    """The linetype Continuous named as some writers name it."""
    return text.replace("\nContinuous\n", "\nCONTINUOUS\n")


def escape_in_lower_case(text, h):
    """An MTEXT (a record of no class, kept as read) whose text holds an escape in lower case."""
    g = Groups(text)
    a, b = g.records("MTEXT")[0]
    k = next(k for k in range(a, b) if g.pairs[k][0].strip() == "1")
    g.pairs[k][1] += "\\U+041b"
    return g.text()


# Groups other writers give at their default values, which a writer may as well leave out: the common ones
# of every entity, and by record name and subclass those written at its start and at its end.
DEFAULT_COMMON = [("6", "BYLAYER"), ("62", "256"), ("370", "-1"), ("48", "1.0"), ("60", "0")]
THICKNESS = [("39", "0.0")]
EXTRUSION = [("210", "0.0"), ("220", "0.0"), ("230", "1.0")]
TEXT_DEFAULTS = [("50", "0.0"), ("41", "1.0"), ("51", "0.0"), ("71", "0"), ("72", "0")] + EXTRUSION
DEFAULT_GROUPS = {
    "LINE": {"AcDbLine": (THICKNESS, EXTRUSION)},
    "CIRCLE": {"AcDbCircle": (THICKNESS, EXTRUSION)},
    "ARC": {"AcDbCircle": (THICKNESS, EXTRUSION)},
    "TEXT": {"AcDbText": (THICKNESS, TEXT_DEFAULTS)},
    "LWPOLYLINE": {"AcDbPolyline": ([("38", "0.0"), ("39", "0.0")], [("43", "0.0")] + EXTRUSION)},
    "INSERT": {"AcDbBlockReference": ([], [("41", "1.0"), ("42", "1.0"), ("43", "1.0"), ("50", "0.0"), ("70", "1"),
                                           ("71", "1"), ("44", "0.0"), ("45", "0.0")] + EXTRUSION)},
    "SOLID": {"AcDbTrace": (THICKNESS, EXTRUSION)},
    "SPLINE": {"AcDbSpline": ([], EXTRUSION)},
    "LAYER": {"AcDbLayerTableRecord": ([], [("290", "1"), ("370", "-3")])},
    "STYLE": {"AcDbTextStyleTableRecord": ([], [("50", "0.0")])},
    "DICTIONARY": {"AcDbDictionary": ([("280", "0"), ("281", "1")], [])},
    "XRECORD": {"AcDbXrecord": ([("280", "1")], [])},
    "POINT": {"AcDbPoint": (THICKNESS, EXTRUSION)},
    "TRACE": {"AcDbTrace": (THICKNESS, EXTRUSION)},
    "MTEXT": {"AcDbMText": ([], [("50", "0.0"), ("73", "1"), ("44", "1.0")] + EXTRUSION)},
    "ATTDEF": {"AcDbText": (THICKNESS, TEXT_DEFAULTS)},
    "ATTRIB": {"AcDbText": (THICKNESS, TEXT_DEFAULTS)},
    "ELLIPSE": {"AcDbEllipse": ([], EXTRUSION)},
    "MLINE": {"AcDbMline": ([], EXTRUSION)},
    "DIMENSION": {"AcDbDimension": ([], EXTRUSION)},
    "MESH": {"AcDbSubDMesh": ([], [])},
    "VIEWPORT": {"AcDbViewport": ([], [])},
    "LAYOUT": {"AcDbLayout": ([], [])},
    "VPORT": {"AcDbViewportTableRecord": ([], [])},
}


def explicit_defaults(*kinds):
    """The records of those kinds with the groups of DEFAULT_GROUPS they lack, an entity with the common
    ones after its layer (67 0 before it). Only text is added, so the records stay in the order of a writer
    that writes every group."""
    def change(text, h):
        g = Groups(text)
        entities = range(*g.section("ENTITIES"))
        blocks = range(*g.section("BLOCKS"))
        for a, b in reversed(g.records()):
            kind = g.pairs[a][1]
            if kind not in kinds:
                continue
            body = [list(p) for p in g.pairs[a:b]]
            for marker, (first, last) in DEFAULT_GROUPS[kind].items():
                at = next(k for k, (c, v) in enumerate(body) if c.strip() == "100" and v == marker)
                end = next((k for k in range(at + 1, len(body)) if body[k][0].strip() in ("100", "102", "1001")),
                           len(body))
                have = {c.strip() for c, _ in body[at + 1:end]}
                body[end:end] = [[c.rjust(3), v] for c, v in last if c not in have]
                body[at + 1:at + 1] = [[c.rjust(3), v] for c, v in first if c not in have]
            if a in entities or a in blocks:
                k = next(k for k, (c, _) in enumerate(body) if c.strip() == "8")
                have = {c.strip() for c, _ in body[1:k + 3]}
                body[k + 1:k + 1] = [[c.rjust(3), v] for c, v in DEFAULT_COMMON if c not in have]
                body[k:k] = [] if "67" in have else [[" 67", "0"]]
            g.pairs[a:b] = body
        return g.text()
    return change


def same(counts):
    return counts


def lineweights(path):
    """The lineweight groups (370-379) of a drawing, header variables' included."""
    return [(c, v) for c, v in Groups(open(path, encoding="cp1252", errors="replace").read()).pairs
            if c.strip().isdigit() and 370 <= int(c) <= 379]


class Expected:
    """The outputs hold the undamaged drawing as change(text, handles) makes it, and its entities."""

    def __init__(self, change):
        self.change = change


# name, the change, the warnings expected, and what the outputs hold: None for the undamaged drawing's groups
# and entities, an Expected for the drawing it makes, else the changed drawing's groups and the undamaged
# drawing's entity counts as the function given changes them (same: the changed drawing's own)
CASES = [
    ("TableRecordsOwnedByAnotherTable", table_records_owned_by_another_table,
     # (the first twenty records are named, the rest counted)
     [": owner TABLE LAYER {layer table} is not its VPORT table; set to TABLE VPORT",
      ": owner TABLE LAYER {layer table} is not its STYLE table; set to TABLE STYLE",
      "more record(s) whose owners were mended so"], None),
    ("BlockEntitiesWithoutOwners", blocks_without_owners, [], None),
    ("BlockEntityNamingAnotherBlockRecord", owner("tag circle", "rahmen"),
     ["CIRCLE {tag circle} stands in the block of BLOCK_RECORD {tag} (TAG) but names BLOCK_RECORD {rahmen} (RAHMEN) "
      "as its owner; kept there"], moved("CIRCLE", "*block TAG", "*block RAHMEN")),
    ("EntitiesOwnedByThemselves", self_owned,
     ["LINE {line} names itself as its owner; given BLOCK_RECORD", "(*Model_Space)",
      "CIRCLE {tag circle} names itself as its owner; given BLOCK_RECORD {tag} (TAG)"], None),
    ("ObjectOwnedByItself", owner("listed", "listed"),
     ["XRECORD {listed} names itself as its owner; given DICTIONARY {nod}, which lists it"], None),
    ("ObjectOwnerThatResolvesToNothing", owner("listed", "ABCDEF"),
     ["XRECORD {listed}: owner ABCDEF resolves to no record; given DICTIONARY {nod}, which lists it"], None),
    ("ObjectWithoutOwner", owner("listed", None), ["XRECORD {listed} names no owner; given DICTIONARY {nod}"], None),
    ("ObjectOwnedByZero", owner("listed", "0"), ["XRECORD {listed} names no owner; given DICTIONARY {nod}"], None),
    ("ObjectOwnedByADictionaryNotListingIt", owner("listed", "groups"),
     ["XRECORD {listed}: owner DICTIONARY {groups} does not list it; given DICTIONARY {nod}, which lists it"], None),
    ("EntityOwnedByATextStyle", owner("circle", "style"),
     ["CIRCLE {circle}: owner STYLE {style} holds no entities; given BLOCK_RECORD"], None),
    ("EntityOwnedByAnEntity", owner("circle", "line"),
     ["CIRCLE {circle}: owner LINE {line} holds no entities; given BLOCK_RECORD"], None),
    ("ObjectOwnedByATextStyle", owner("listed", "style"),
     ["XRECORD {listed}: owner STYLE {style} does not refer to it; given DICTIONARY {nod}, which lists it"], None),
    ("LinetypeNamedInCapitals", capital_continuous, [], same),
    ("EscapeKeepsItsCase", escape_in_lower_case, [], same),
    # Groups at their default values stay: a record read into a class keeps them beside it, one kept as read
    # (by its class refusing them, or of no class) keeps them among its own.
    ("DefaultGroupsOfEntitiesReadIntoClasses",
     explicit_defaults("LINE", "CIRCLE", "ARC", "LWPOLYLINE", "SOLID", "SPLINE", "TEXT", "INSERT"), [], same),
    ("DefaultGroupsOfTableRecordsAndObjects", explicit_defaults("LAYER", "STYLE", "DICTIONARY", "XRECORD"), [], same),
    ("DefaultGroupsOfRecordsKeptAsRead",
     explicit_defaults("POINT", "TRACE", "MTEXT", "ATTDEF", "ATTRIB", "ELLIPSE", "MLINE", "DIMENSION", "MESH",
                       "VIEWPORT", "LAYOUT", "VPORT"), [], same),
    # A block record its class refuses is made anew from its name and its BLOCK: the block keeps its entities.
    ("BlockRecordItsClassRefuses", block_record_unread,
     ["object BLOCK_RECORD {tag}: its read stopped at group 100",
      "expecting 100 AcDbBlockTableRecord; rebuilt from its name (TAG) and its BLOCK, its other groups dropped"],
     Expected(without_null_layout("tag"))),
    ("NamedObjectDictionaryOwnedByItsEntry", owner("nod", "groups"),
     ["DICTIONARY {nod}: the named-object dictionary names {groups} as its owner; it has none (0)"], None),
]


# name, the change, the warning expected, and the handle keys of the record mended and of the owner it is given:
# the outputs hold it there (the named-object dictionary lists it under a key of its own), and read again with
# no owner mended.
GIVEN_CASES = [
    ("ObjectNoDictionaryLists", unlisted("ABCDEF"),
     "XRECORD {listed}: owner ABCDEF resolves to no record; no dictionary lists it, given the named-object "
     "dictionary {nod}", "listed", "nod"),
    ("ObjectDictionaryOwnerNotListingIt", unlisted("groups"),
     "XRECORD {listed}: owner DICTIONARY {groups} does not list it; no dictionary lists it, given the named-object "
     "dictionary {nod}", "listed", "nod"),
    ("RecordOfNoTableInATable", in_layer_table("LAYTCH", ("100", "AcDbHatchStyle"), (" 70", "1")),
     "LAYTCH {unknown} stands in TABLE LAYER {layer table}, which holds no LAYTCH records; given the named-object "
     "dictionary {nod}", "unknown", "nod"),
    ("EntityOfNoTableInATable",
     in_layer_table("LINE", ("100", "AcDbEntity"), ("  8", "0"), ("100", "AcDbLine"), (" 10", "0.0"), (" 20", "0.0"),
                    (" 30", "0.0"), (" 11", "1.0"), (" 21", "1.0"), (" 31", "0.0")),
     "LINE {unknown} stands in TABLE LAYER {layer table}, which holds no LINE records; given BLOCK_RECORD {model} "
     "(*Model_Space)", "unknown", "model"),
    ("ObjectInEntities", object_in_entities,
     "ZQLOOSE {unknown}: owner BLOCK_RECORD {model} does not refer to it; no dictionary lists it, given the "
     "named-object dictionary {nod}", "unknown", "nod"),
    ("RecordBetweenTables", between_tables,
     "LAYTCH {unknown} stands in TABLES outside any table; given the named-object dictionary {nod}", "unknown", "nod"),
    ("EntityBeforeTheFirstBlock", before_blocks,
     "LINE {unknown} stands in BLOCKS outside any block and its owner ABCDEF resolves to no record; given "
     "BLOCK_RECORD {model} (*Model_Space)", "unknown", "model"),
]


def nod_entries(path, nod):
    """The keys and handles the named-object dictionary lists, and each record's owner, of a written drawing."""
    g = Groups(open(path, encoding="utf-8", errors="replace").read())
    a, b = g.record_of(nod)
    body = g.pairs[a:b]
    entries = {body[k + 1][1]: body[k][1] for k in range(len(body) - 1)
               if body[k][0].strip() == "3" and body[k + 1][0].strip() in ("350", "360")}
    return entries, g


def r12(path):
    doc = ezdxf.new("R12")
    make_drawings.fill_r12(doc)
    doc.saveas(path)
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


# name, the change of an R12 drawing, the warning expected, whether it has header variables to compare: read as
# the drawing naming AC1009 reads.
R12_CASES = [
    ("R12WithoutAcadver", no_acadver, "no $ACADVER in the header: read as AC1009", True),
    ("R12WithoutHeader", no_header, "no HEADER section: read as AC1009", False),
]


def block_cycles(path):
    """A block inserting itself and two blocks inserting each other, each inserted in model space."""
    doc = ezdxf.new("R2000")
    doc.blocks.new("Selbst").add_circle((0, 0), 1)
    doc.blocks.get("Selbst").add_blockref("Selbst", (3, 0))
    a, b = doc.blocks.new("Anfang"), doc.blocks.new("BOGEN")
    a.add_circle((0, 0), 2)
    a.add_blockref("BOGEN", (5, 0))
    b.add_line((0, 0), (1, 1))
    b.add_blockref("Anfang", (0, 5))
    for name in ("Selbst", "Anfang"):
        doc.modelspace().add_blockref(name, (0, 0))
    doc.saveas(path)


BLOCK_CYCLE_WARNINGS = ["block Selbst inserts itself: drawn once, the cycle not followed",
                        "blocks Anfang -> BOGEN -> Anfang insert each other: each drawn once, the cycle not followed"]


def convert(zqhost, work, src, out):
    return subprocess.run([zqhost, "--home", os.path.join(work, "home"), "convert", src, out], capture_output=True, text=True)


def main():
    zqhost, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    original = os.path.join(work, "original.dxf")
    text, handles = base(original)
    problems, outputs = [], []

    def run_case(name, damaged, warnings, expected_path, change_counts=None, header=True, audit=True):
        src = os.path.join(work, name + ".dxf")
        with open(src, "wb") as f:
            f.write(damaged.encode("cp1252"))
        direct, sdwg, back = (os.path.join(work, name + ext) for ext in (".out.dxf", ".sdwg", ".back.dxf"))
        for a, b in ((src, direct), (src, sdwg), (sdwg, back)):
            r = convert(zqhost, work, a, b)
            if r.returncode != 0:
                problems.append(f"{name}: convert {os.path.basename(a)} exit {r.returncode}: {r.stderr.strip()}")
                return
            if a == src:
                for w in warnings:
                    if w not in r.stderr:
                        problems.append(f"{name}: no warning {w!r} in: {r.stderr.strip()}")
        want = roundtrip.load(expected_path)
        counts = roundtrip.counts(original if change_counts not in (None, same) else expected_path)
        want = want if header else ({},) + want[1:]
        counts = change_counts(counts) if change_counts else counts
        for path, label in ((direct, name + " .dxf"), (back, name + " .sdwg")):
            outputs.extend([path] if audit else [])
            problems.extend(roundtrip.compare(want, roundtrip.load(path), label))
            if roundtrip.counts(path) != counts:
                problems.append(f"{label}: entity counts {counts} became {roundtrip.counts(path)}")

    for name, change, warnings, expected in CASES:
        damaged = change(text, handles)
        expected_path = original
        if isinstance(expected, Expected):
            expected_path = os.path.join(work, name + ".expected.dxf")
            with open(expected_path, "wb") as f:
                f.write(expected.change(text, handles).encode("cp1252"))
            expected = None
        elif expected:
            expected_path = os.path.join(work, name + ".expected.dxf")
            with open(expected_path, "wb") as f:
                f.write(damaged.encode("cp1252"))
        run_case(name, damaged, [w.format(**handles) for w in warnings], expected_path, expected)
    # A record given another owner is held there (the named-object dictionary enters it): the outputs keep it.
    for name, change, warning, key, given in GIVEN_CASES:
        src = os.path.join(work, name + ".dxf")
        with open(src, "wb") as f:
            f.write(change(text, handles).encode("cp1252"))
        direct, sdwg, back, again = (os.path.join(work, name + ext) for ext in (".out.dxf", ".sdwg", ".back.dxf",
                                                                               ".again.dxf"))
        steps = [convert(zqhost, work, a, b) for a, b in ((src, direct), (src, sdwg), (sdwg, back), (direct, again))]
        want = warning.format(**handles)
        if any(r.returncode for r in steps) or want not in steps[0].stderr or re.search("[;,] given |; set to ", steps[3].stderr):
            problems.append(f"{name}: exits {[r.returncode for r in steps]}, want {want!r} on the read and no owner "
                            f"mended on the read of its output: {steps[0].stderr[-300:]} / {steps[3].stderr[-300:]}")
            continue
        for path in (direct, back):
            entries, g = nod_entries(path, handles["nod"])
            at = g.record_of(handles[key])
            owners = [v for c, v in g.pairs[at[0]:at[1]] if c.strip() == "330"]
            listed = given != "nod" or entries.get(handles[key], "").startswith("*R")
            if not listed or owners[:1] != [handles[given]]:
                problems.append(f"{name}: {os.path.basename(path)}: {handles[key]} owned by {owners[:1]}, "
                                f"the named-object dictionary lists {entries}")
            outputs.append(path)
    # A BLOCK owned by no block record, none of its name, holds no entities: one naming the BLOCK's owner is given
    # model space, and the output reads with no owner mended.
    src, out, again = (os.path.join(work, "BlockOfNoRecord" + ext) for ext in (".dxf", ".out.dxf", ".again.dxf"))
    with open(src, "wb") as f:
        f.write(block_of_no_record(text, handles).encode("cp1252"))
    steps = [convert(zqhost, work, a, b) for a, b in ((src, out), (out, again))]
    wants = [r"BLOCK [0-9A-F]+ \(TAGX\): owner {style} is no block record and none has its name; its entities stand in "
             r"no block".format(**handles),
             re.escape("CIRCLE {tag circle}: owner STYLE {style} holds no entities; given BLOCK_RECORD {model} "
                       "(*Model_Space)".format(**handles))]
    if any(r.returncode for r in steps) or not all(re.search(w, steps[0].stderr) for w in wants) or \
            re.search("[;,] given |; set to ", steps[1].stderr):
        problems.append(f"BlockOfNoRecord: exits {[r.returncode for r in steps]}, want {wants!r}, then no owner "
                        f"mended: {steps[0].stderr[-400:]} / {steps[1].stderr[-300:]}")
    outputs.append(out)
    # An R12 drawing without its version reads as the one naming it: its conversion is the expected drawing.
    named = os.path.join(work, "r12.dxf")
    old = r12(named)
    named_out = os.path.join(work, "r12.out.dxf")
    r = convert(zqhost, work, named, named_out)
    if r.returncode != 0:
        problems.append(f"r12: exit {r.returncode}: {r.stderr.strip()}")
    else:
        for name, change, warning, header in R12_CASES:
            run_case(name, change(old, {}), [warning], named_out, header=header)
        # A record of an R12 drawing between tables stands in no table after the upgrade: given the named-object
        # dictionary, and its output reads with no owner mended.
        src, out, again = (os.path.join(work, "R12RecordBetweenTables" + ext) for ext in (".dxf", ".out.dxf",
                                                                                          ".again.dxf"))
        with open(src, "wb") as f:
            f.write(old.replace("  0\nENDTAB\n", "  0\nENDTAB\n  0\nZQLOSE\n 70\n1\n", 1).encode("cp1252"))
        steps = [convert(zqhost, work, a, b) for a, b in ((src, out), (out, again))]
        want = r"ZQLOSE [0-9A-F]+ stands in TABLES outside any table; given the named-object dictionary"
        if any(r.returncode for r in steps) or not re.search(want, steps[0].stderr) or \
                re.search("[;,] given |; set to ", steps[1].stderr):
            problems.append(f"R12RecordBetweenTables: exits {[r.returncode for r in steps]}, want {want!r}, then no "
                            f"owner mended: {steps[0].stderr[-300:]} / {steps[1].stderr[-300:]}")
        outputs.append(out)
    # A record kept as read writes its texts as read: an escape keeps its lower case.
    for ext in (".out.dxf", ".back.dxf"):
        with open(os.path.join(work, "EscapeKeepsItsCase" + ext), "rb") as f:
            if b"\\U+041b" not in f.read():
                problems.append(f"EscapeKeepsItsCase{ext}: the escape \\U+041b is not written as read")
    # Blocks that insert themselves read with a warning naming them, and draw each block once.
    cycles = os.path.join(work, "BlockCycles.input.dxf")
    block_cycles(cycles)
    with open(cycles, "rb") as f:
        # The cycles stay as read (the audit refuses them).
        run_case("BlockCycles", f.read().decode("cp1252"), BLOCK_CYCLE_WARNINGS, cycles, same, audit=False)
    svg = os.path.join(work, "BlockCycles.svg")
    r = subprocess.run([zqhost, "--home", os.path.join(work, "home"), "render", cycles, svg], capture_output=True,
                       text=True, timeout=60)
    drawn = open(svg).read().count("<circle") if r.returncode == 0 else None
    if drawn != 2:
        problems.append(f"BlockCycles: render exit {r.returncode}, {drawn} circles drawn, want 2: {r.stderr[-300:]}")
    # A text longer than its fixed field (a string's name, 4 bytes) is cut to it with a warning naming the record.
    sample = os.path.join(HERE, "..", "..", "data", "drawings", "sample-27.dxf")
    with open(sample, "rb") as f:
        g = Groups(f.read().decode("utf-8"))
    at = g.records("ZQACSTRING")[0]
    names = [k for k in range(*at) if g.pairs[k][0].strip() == "1"]
    g.pairs[names[1]][1] = "Randstein links"
    handle = g.pairs[at[0] + 1][1]
    src, out = os.path.join(work, "LongStringName.dxf"), os.path.join(work, "LongStringName.out.dxf")
    with open(src, "wb") as f:
        f.write(g.text().encode("utf-8"))
    r = convert(zqhost, work, src, out)
    want = f"warning: ZQACSTRING {handle}: the text of group 1 cut to its field's 4 bytes (15 read)"
    written = Groups(open(out, encoding="utf-8").read()) if r.returncode == 0 else None
    name = written and [v for k, (c, v) in enumerate(written.pairs) if c.strip() == "1" and
                        k in range(*written.record_of(handle))][1]
    if r.returncode != 0 or want not in r.stderr or name != "Rand":
        problems.append(f"LongStringName: exit {r.returncode}, name {name!r}, want {want!r}: {r.stderr.strip()[-300:]}")
    outputs.append(out)
    # Version 21 holds no lineweights: those kept as read are dropped and counted, from the .dxf and from its
    # .sdwg alike (the stand-in's classes write none there).
    dropped = set()
    for src in (original, os.path.join(work, "TableRecordsOwnedByAnotherTable.sdwg")):
        out = os.path.join(work, os.path.basename(src) + ".v21.dxf")
        r = subprocess.run([zqhost, "--home", os.path.join(work, "home"), "convert", src, out, "--version", "21"],
                           capture_output=True, text=True)
        said = re.search(r"warning: (\d+) lineweight\(s\) dropped: version 21 \(AC1014\) holds none",
                         r.stderr)
        dropped.add(said and int(said.group(1)))
        if r.returncode != 0 or not said or lineweights(out):
            problems.append(f"version 21 of {os.path.basename(src)}: exit {r.returncode}, lineweights written "
                            f"{lineweights(out)[:3]}: {r.stderr.strip()[-300:]}")
        outputs.append(out)
    if len(dropped) != 1 or not 0 < next(iter(dropped)) < len(lineweights(original)) + 1:
        problems.append(f"version 21: lineweights dropped {dropped} of the {len(lineweights(original))} read")
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
