"""A damaged drawing that reads still writes sound DXF: each case damages a small drawing written by ezdxf as
the fuzz runs found, reads it with the warning the case expects (exit 0), and its outputs (convert to
versions 27 and 21, wblock) pass tools/dxfcheck.py and hold what the case says they keep.
Usage: damaged_writes.py ZQHOST WORKDIR DXFCHECK"""
import os
import re
import subprocess
import sys

import ezdxf
import checks  # noqa: E402


def base(path):
    doc = ezdxf.new("R2000")
    doc.layers.add("Rand")
    doc.styles.add("Schrift", font="txt")
    doc.blocks.new("TAG").add_circle((0, 0), 1)
    msp = doc.modelspace()
    msp.add_blockref("TAG", (1, 1))
    msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "Rand"})
    doc.saveas(path)
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


def header(old, new):
    def change(text):
        a = text.index("\n  9\n" + old + "\n") + 1
        return text[:a] + new + text[a:]
    return change


def replace(old, new):
    """The first old (a regular expression) replaced by new."""
    def change(text):
        assert re.search(old, text, re.S), old
        return re.sub(old, new, text, count=1, flags=re.S)
    return change


def record_marker(kind, name):
    """The first subclass marker of the record of that kind and name misspelt: its class refuses it."""
    return replace(r"(\n  0\n" + kind + r"\n(?:(?!\n  0\n).)*?\n100\n)AcDbSymbolTableRecord(\n(?:(?!\n  0\n).)*?"
                   r"\n  2\n" + re.escape(name) + r"\n)", r"\1AcDbSymbolTableReaord\2")


def foreign_entities(*bodies):
    """Records of a class the drawing lacks in model space, each of the groups given after its handle (OWNER
    for the model space's block record)."""
    def change(text):
        msp = re.search(r"\n  0\nBLOCK_RECORD\n  5\n([0-9A-F]+)\n(?:(?!\n  0\n).)*?\n  2\n\*Model_Space\n", text,
                        re.S).group(1)
        at = text.index("\n  0\nENDSEC\n", text.index("\n  2\nENTITIES\n"))
        records = "".join(f"\n  0\nZQFREMD\n  5\n{0xFFF0 + k:X}\n" + body.replace("OWNER", msp)
                          for k, body in enumerate(bodies))
        return text[:at] + records + text[at:]
    return change


def has(table, name):
    return lambda doc: name in getattr(doc, table)


def block_circles(doc):
    return "TAG" in doc.blocks and len(doc.blocks.get("TAG").query("CIRCLE")) == 1


def foreign_in_model_space(n):
    return lambda doc: len(doc.modelspace().query("ZQFREMD")) == n


# name, the damage, the warnings expected, what every output keeps (a test of its ezdxf document, or None),
# and whether wblock's output keeps it too (it carries only what model space names; None: wblock is not run,
# as it brings no block record kept as read for an INSERT, nor a record kept as read whose application data
# opened with no closing)
CASES = [
    ("HeaderVariablesOutOfShape",
     lambda t: header("$CLAYER", "  9\nPDSIZE\n 40\n1.0\n  9\n$FREMD\n  9\n$ZWEI\n 70\n1\n 70\n2\n")(t),
     ["1 header variable without its leading $, left out (the first: PDSIZE (line ",
      "1 header variable without a value, left out (the first: $FREMD (line ",
      "1 header variable with groups past its value, which are dropped (the first: $ZWEI (line "],
     lambda doc: doc.header.get("$ZWEI") == 1, False),
    ("LayerKeptAsProxy", record_marker("LAYER", "Rand"), ["object LAYER "], has("layers", "Rand"), False),
    ("TextStyleKeptAsProxy", record_marker("STYLE", "Schrift"), ["object STYLE "], has("styles", "Schrift"), False),
    ("LinetypeKeptAsProxy", record_marker("LTYPE", "Continuous"), ["object LTYPE "], has("linetypes", "Continuous"),
     True),
    # Its own part's marker gone: the name is in the part every table record shares, where readers do not look.
    ("LinetypeWithoutItsOwnMarker", replace(r"\n100\nAcDbLinetypeTableRecord(\n  2\nContinuous\n)", r"\1"),
     ["object LTYPE ", "1 table record(s) kept as read written with the subclass markers they lacked"],
     has("linetypes", "Continuous"), None),
    ("StyleWithoutItsName", lambda t: replace(r"(\n100\nAcDbTextStyleTableRecord)\n  2\nSchrift\n", r"\1\n")(
        record_marker("STYLE", "Schrift")(t)),
     ["object STYLE ", ": a table record kept as read without its name where readers find it, left out"], None, None),
    # The APPID table takes its records' kind; the empty VIEW table has none to take.
    ("TablesOfDamagedNames",
     lambda t: replace(r"\n  0\nTABLE\n  2\nVIEW\n", "\n  0\nTABLE\n  2\nVJEW\n")(
         replace(r"\n  0\nTABLE\n  2\nAPPID\n", "\n  0\nTABLE\n  2\nAPPXD\n")(t)),
     ['named "APPXD", which readers do not know: written as APPID, the kind of its records',
      'named "VJEW", which readers do not know: left out with its 0 record(s)'], has("appids", "ACAD"), None),
    ("BlockRecordKeptAsProxy", record_marker("BLOCK_RECORD", "TAG"), ["object BLOCK_RECORD "], block_circles, None),
    ("PaperSpaceKeptAsProxy", record_marker("BLOCK_RECORD", "*Paper_Space"), ["object BLOCK_RECORD "], None, True),
    ("EntityPartOfAForeignEntityDamaged",
     foreign_entities("330\nOWNER\n100\n\xffAcDbEntity\n  8\n0\n100\nZqFremd\n  1\nKante"),
     ["1 ZQFREMD record of a class the drawing lacks"], foreign_in_model_space(1), True),
    # A closing group merged into the line before (the handle it followed dropped), and one closing nothing.
    ("ApplicationDataOutOfBalance",
     foreign_entities("102\n{ACAD_XDICTIONARY\n330\nOWNER\n100\nAcDbEntity\n  8\n0\n100\nZqFremd\n  1\nKante",
                      "330\nOWNER\n102\n}\n100\nAcDbEntity\n  8\n0\n100\nZqFremd\n  1\nKante"),
     ["2 record(s) kept as read with unbalanced 102 groups, mended"],
     foreign_in_model_space(2), None),
]


def main():
    zqhost, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    text = base(os.path.join(work, "base.dxf"))
    problems, outputs = [], []

    def run(name, *args):
        r = subprocess.run([zqhost, "--home", os.path.join(work, "home")] + list(args), capture_output=True, text=True)
        if r.returncode != 0:
            problems.append(f"{name}: {args[0]} exit {r.returncode}: {r.stderr.strip()[-400:]}")
        return r

    for name, change, warnings, keeps, wblock_keeps in CASES:
        src = os.path.join(work, name + ".dxf")
        with open(src, "wb") as f:
            f.write(change(text).encode("cp1252"))
        made = []
        for label, args in (("27", ["convert", src]), ("21", ["convert", src]), ("wblock", ["wblock", src])):
            if label == "wblock" and wblock_keeps is None:
                continue
            out = os.path.join(work, f"{name}.{label}.dxf")
            r = run(name, *args, out, *(["--version", "21"] if label == "21" else []))
            if r.returncode != 0:
                continue
            for w in warnings:
                if w not in r.stderr:
                    problems.append(f"{name} {label}: no warning {w!r} in: {r.stderr.strip()[-400:]}")
            outputs.append(out)
            made.append((label, out))
        for label, out in made:
            if keeps is None or (label == "wblock" and not wblock_keeps):
                continue
            try:
                kept = keeps(ezdxf.readfile(out))
            except Exception as exc:  # reported by dxfcheck too
                kept = exc
            if kept is not True:
                problems.append(f"{name} {label}: the output lost what the case keeps ({kept})")
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
