"""References naming no record of the file. A dictionary entry naming a handle no record has (or 0) is
dropped, any other reference naming one (an id group, a 320-329 handle, extended data's 1005) is read as 0,
each with a warning naming the holder, the entry or group and the handle. The read exits 0; .dxf -> .dxf
and .dxf -> .sdwg -> .dxf write no such entry and the reference as 0, the second read warns of nothing, and
the outputs pass tools/dxfcheck.py (ezdxf's audit with 0 errors and 0 fixes). Sound drawings read without
such a warning.
Usage: references.py ZQHOST WORKDIR DXFCHECK SAMPLE_DXF"""
import os
import subprocess
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import checks  # noqa: E402

NOT_HELD = "which the drawing does not hold"


class Groups:
    """A drawing's groups as [code, value] pairs, code stripped."""

    def __init__(self, text):
        lines = text.split("\n")
        self.pairs = [[lines[k].strip(), lines[k + 1]] for k in range(0, len(lines) - 1, 2)]

    def text(self):
        return "".join(f"{c.rjust(3)}\n{v}\n" for c, v in self.pairs)

    def record(self, handle):
        """(start, end) of the record with that handle, its 0 group first."""
        a = next(k - 1 for k, (c, v) in enumerate(self.pairs) if c in ("5", "105") and v == handle
                 and self.pairs[k - 1][0] == "0")
        b = next(k for k in range(a + 1, len(self.pairs)) if self.pairs[k][0] == "0")
        return a, b

    def kind(self, kind):
        return [self.pairs[a + 1][1] for a, (c, v) in enumerate(self.pairs) if c == "0" and v == kind]

    def line_of(self, at):
        """The line number of group at's code line, as the reader's warnings give it."""
        return 2 * at + 1

    def value(self, handle, code):
        a, b = self.record(handle)
        return next((v for c, v in self.pairs[a:b] if c == code), None)


def base():
    """A small R2007 drawing (VPORT 348 is a group of AC1021), its text and the handles the cases change."""
    doc = ezdxf.new("R2007")
    circle = doc.modelspace().add_circle((0, 0), 2.0)
    liste = doc.rootdict.add_new_dict("ZQ_LISTE")
    liste.add_xrecord("EINTRAG")
    h = {"liste": liste.dxf.handle, "layer": doc.layers.get("0").dxf.handle,
         "active": doc.viewports.get("*Active")[0].dxf.handle, "circle": circle.dxf.handle}
    # Extended-data handles of a table record and of a block's BLOCK record (a record listed with its block).
    doc.appids.new("ZQTEST")
    circle.set_xdata("ZQTEST", [(1005, h["layer"]), (1005, doc.blocks.get("*Model_Space").block.dxf.handle)])
    path = os.path.join(WORK, "base.dxf")
    doc.saveas(path)
    with open(path, "rb") as f:
        return f.read().decode("cp1252"), h


def entries(*named):
    """Entries (key, handle) added at the end of the dictionary ZQ_LISTE; the warning of each."""
    def change(g, h):
        _, b = g.record(h["liste"])
        g.pairs[b:b] = [p for key, to in named for p in (["3", key], ["350", to])]
        return [f'DICTIONARY {h["liste"]}: entry "{key}" names ' +
                ("nothing (0)" if to == "0" else f"{to}, {NOT_HELD}") + "; dropped" for key, to in named]
    return change


def pointer(key, code, to):
    """The record's group of that code (added at its end where it has none) set to handle to."""
    def change(g, h):
        a, b = g.record(h[key])
        at = next((k for k in range(a, b) if g.pairs[k][0] == code), None)
        if at is None:
            g.pairs[b:b] = [[code, to]]
            at = b
        g.pairs[at][1] = to
        return [f"{g.pairs[a][1]} {h[key]}: group {code} (line {g.line_of(at)}) names {to}, {NOT_HELD}; read as 0"]
    return change


def without_section_data(g, h):
    """The sample drawing with its cross section's data object removed: its dictionary's entry names nothing."""
    data = g.kind("ZQACSECDATA")[0]
    a, b = g.record(data)
    del g.pairs[a:b]
    holder, key = find_entry(g, data)
    h["gone"] = key
    return [f'DICTIONARY {holder}: entry "{key}" names {data}, {NOT_HELD}; dropped']


def find_entry(g, handle):
    """(dictionary handle, key) of the entry naming handle."""
    for a, (c, v) in enumerate(g.pairs):
        if c == "0" and v == "DICTIONARY":
            _, b = g.record(g.pairs[a + 1][1])
            for k in range(a, b - 1):
                if g.pairs[k][0] == "3" and g.pairs[k + 1] == ["350", handle]:
                    return g.pairs[a + 1][1], g.pairs[k][1]
    raise AssertionError(f"no entry names {handle}")


def unchanged(g, h):
    return []


def twenty_one_entries(g, h):
    """Beyond the first twenty, such references are counted."""
    named = entries(*[(f"LEER{n}", f"{0xAB00 + n:X}") for n in range(21)])(g, h)
    return named[:20] + ["1 more reference(s) that resolve to no object"]


# name, the drawing, its change (returning the warnings expected), and what the outputs must show
CASES = [
    ("EntryNamingNoRecordIsDropped", "base", entries(("NICHTS", "ABCDEF")),
     lambda out, h: "\n  3\nNICHTS\n" not in out.text() and out.value(h["liste"], "350") is not None),
    ("EntryNamingZeroIsDropped", "base", entries(("NULL", "0")), lambda out, h: "\n  3\nNULL\n" not in out.text()),
    ("EntriesBeyondTheFirstTwentyAreCounted", "base", twenty_one_entries,
     lambda out, h: "\n  3\nLEER20\n" not in out.text()),
    ("LayerPlotStyleNamingNoRecordReadsAsZero", "base", pointer("layer", "390", "FFFF"),
     lambda out, h: out.value(h["layer"], "390") == "0"),
    # (handles at or above 2^63 are given fresh ones where a record has them; this one none has)
    ("LayerPlotStyleAtOrAbove2To63NamingNoRecordReadsAsZero", "base", pointer("layer", "390", "FD00000000000000"),
     lambda out, h: out.value(h["layer"], "390") == "0"),
    ("ExtendedDataHandleNamingNoRecordReadsAsZero", "base", pointer("circle", "1005", "FFFF"),
     lambda out, h: out.value(h["circle"], "1005") == "0"),
    ("ActiveViewportVisualStyleNamingNoRecordReadsAsZero", "base", pointer("active", "348", "FFFF"),
     lambda out, h: out.value(h["active"], "348") == "0"),
    ("SectionDataRemovedDropsItsEntry", "sample", without_section_data,
     lambda out, h: f"\n  3\n{h['gone']}\n" not in out.text()),
    ("SoundDrawingWarnsOfNoReference", "base", unchanged, lambda out, h: True),
    ("SoundSampleWarnsOfNoReference", "sample", unchanged, lambda out, h: True),
]


def convert(src, out):
    return subprocess.run([ZQHOST, "--home", os.path.join(WORK, "home"), "convert", src, out], capture_output=True,
                          text=True)


def main():
    global ZQHOST, WORK
    ZQHOST, WORK, dxfcheck, sample = sys.argv[1:5]
    os.makedirs(WORK, exist_ok=True)
    text, handles = base()
    with open(sample, "rb") as f:
        drawings = {"base": (text, "cp1252"), "sample": (f.read().decode("utf-8"), "utf-8")}
    problems, outputs = [], []
    for name, drawing, change, shown in CASES:
        source, encoding = drawings[drawing]
        g, h = Groups(source), dict(handles)
        warnings = change(g, h)
        src = os.path.join(WORK, name + ".dxf")
        with open(src, "wb") as f:
            f.write(g.text().encode(encoding))
        direct, sdwg, back = (os.path.join(WORK, name + ext) for ext in (".out.dxf", ".sdwg", ".back.dxf"))
        for a, b in ((src, direct), (src, sdwg), (sdwg, back)):
            r = convert(a, b)
            said = [l for l in r.stderr.splitlines() if NOT_HELD in l or "names nothing" in l or "resolve to no object" in l]
            if r.returncode != 0:
                problems.append(f"{name}: convert {os.path.basename(a)} exit {r.returncode}: {r.stderr.strip()}")
                break
            expected = warnings if a == src else []
            if [l.split("warning: ", 1)[-1] for l in said] != expected:
                problems.append(f"{name}: reading {os.path.basename(a)} warned {said}, want {expected}")
        else:
            for path in (direct, back):
                with open(path, "rb") as f:
                    if not shown(Groups(f.read().decode(encoding)), h):
                        problems.append(f"{name}: {os.path.basename(path)} does not show the mend")
                outputs.append(path)
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
