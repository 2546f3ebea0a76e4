"""What a read of another program's DXF kept or changed is reported on stderr, the exit code stays 0 and the
output passes tools/dxfcheck.py: one case per kind of fault real writers make, each applied to a small
drawing written by ezdxf. A damaged R12 drawing is refused with the line of its own file.
Usage: read_warnings.py ZQHOST WORKDIR DXFCHECK"""
import io
import os
import re
import subprocess
import sys

import ezdxf
import checks  # noqa: E402


def base(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    doc.layers.add("Rand")
    msp.add_ellipse((0, 0), major_axis=(1, 0), ratio=0.5, dxfattribs={"layer": "Rand"})  # a class the stand-in lacks
    msp.add_circle((0, 0), 2.0)
    doc.saveas(path)
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


def r12_base():
    """A small R12 drawing (written as text), for the cases of R12's own records."""
    doc = ezdxf.new("R12")
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.dimstyles.new("Pfeile")
    out = io.StringIO()
    doc.write(out)
    return out.getvalue()


def r12_with_entity(groups):
    def change(_):
        text = r12_base()
        at = text.index("\n  0\nENDSEC\n", text.index("ENTITIES"))
        return text[:at] + "\n  0\n" + groups.rstrip("\n") + text[at:]
    return change


def record(text, kind, nth=0):
    """(start, end) of the nth record of that kind, its groups as text."""
    starts = [m.start() for m in re.finditer(r"(?m)^  0\r?\n" + kind + r"\r?\n", text)]
    at = starts[nth]
    end = text.find("\n  0\n", at + 1) + 1
    return at, end


def in_record(kind, old, new, nth=0):
    def change(text):
        a, b = record(text, kind, nth)
        body = text[a:b]
        assert re.search(old, body), f"{old!r} not in {kind}"
        return text[:a] + re.sub(old, new, body, count=1) + text[b:]
    return change


def not_finite(code, value):
    """The ELLIPSE's group code with value, and the warning that names the ELLIPSE and the value's line."""
    change = in_record("ELLIPSE", r"\n" + code + r"\n[^\n]+\n", "\n" + code + "\n" + value + "\n")

    def expected(text):
        lines = text.split("\n")
        at = next(k for k in range(1, len(lines)) if lines[k] == value and lines[k - 1] == code)
        a, _ = record(text, "ELLIPSE")
        handle = re.match(r"  0\nELLIPSE\n  5\n([0-9A-F]+)\n", text[a:]).group(1)
        return f'ELLIPSE {handle}: line {at + 1}: "{value}" is not a finite number, read as 0.0'
    return change, expected


def circle_marker_renamed():
    """The CIRCLE's own subclass marker misspelt, and the warning naming the group its read stopped at and the
    marker it expected there."""
    change = in_record("CIRCLE", r"\n100\nAcDbCircle\n", "\n100\nAcDbCircleX\n")

    def expected(text):
        a, _ = record(text, "CIRCLE")
        handle = re.match(r"  0\nCIRCLE\n  5\n([0-9A-F]+)\n", text[a:]).group(1)
        line = text.count("\n", 0, text.index("\n100\nAcDbCircleX\n", a)) + 2
        return f"object CIRCLE {handle}: its read stopped at group 100 (line {line}), expecting 100 AcDbCircle, kept as read"
    return change, expected


def circle_without_its_subclass():
    """The CIRCLE's record ending before its own subclass: the warning names its last group and the marker its
    read wanted after it."""
    change = in_record("CIRCLE", r"100\nAcDbCircle\n[\s\S]*", "")

    def expected(text):
        a, b = record(text, "CIRCLE")
        handle = re.match(r"  0\nCIRCLE\n  5\n([0-9A-F]+)\n", text[a:]).group(1)
        lines = text[:b].split("\n")
        last = len(lines) - 2  # the last group's code line, numbered from 1
        return (f"object CIRCLE {handle}: its read failed after its last group {lines[last - 1].strip()} "
                f"(line {last}), expecting 100 AcDbCircle, kept as read")
    return change, expected


CASES = [
    # name, change, the warning expected ("" for none)
    ("ForeignRecordsAreCountedByClass", lambda t: t, "1 ELLIPSE record of a class the drawing lacks, kept as read"),
    ("ClassReadStoppedNamesItsGroup", *circle_marker_renamed()),
    ("ClassReadPastTheRecordNamesWhatItExpected", *circle_without_its_subclass()),
    ("NameInAReferenceGroupIsDropped", in_record("DIMSTYLE", r"\n  2\nStandard\n", r"\n  2\nStandard\n340\nStandard\n"),
     "1 reference group(s) holding no handle, dropped"),
    ("OwnerThatResolvesToNothing", in_record("ELLIPSE", r"\n330\n[0-9A-F]+\n", "\n330\nABCDEF\n"),
     "1 owner(s) that resolve to no record"),
    ("HandleAtOrAbove2To63", in_record("ELLIPSE", r"\n  5\n[0-9A-F]+\n", "\n  5\nFFFFFFFFFFFFFFFF\n"),
     "1 handle(s) at or above 2^63, given fresh handles"),
    # A number that is not finite names its record and its own line (a point's y or z line too), read as 0.0.
    ("NumberThatIsNotFinite", *not_finite(" 10", "nan")),
    ("NumberBeyondTheDoublesRange", *not_finite(" 41", "1e400")),
    ("InfinityInThePointsY", *not_finite(" 20", "inf")),
    ("InfinityInThePointsZ", *not_finite(" 31", "-1E+999")),
    ("BlockRecordsWithoutOwner", lambda t: re.sub(r"(\n  0\nBLOCK_RECORD\n  5\n[0-9A-F]+\n)330\n[0-9A-F]+\n", r"\1", t), ""),
    ("ByteOrderMark", lambda t: "\ufeff" + t, ""),
    ("R12NamedOverTheLaterForm", lambda t: t.replace("\n  1\nAC1015\n", "\n  1\nAC1009\n", 1), ""),
    # Some programs write records of later versions into R12 files.
    ("R12RecordOutsideItsEntitySet", r12_with_entity("ELLIPSE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n2.0\n 21\n0.0\n"
                                                     " 31\n0.0\n 40\n0.5\n 41\n0.0\n 42\n6.283185307179586\n"),
     "1 ELLIPSE record of an R12 drawing written as read, without subclass markers"),
    ("R12ArrowBlockNamingNoBlock", lambda t: in_record("DIMSTYLE", r"\n  5\n\n", "\n  5\nKEINER\n", 1)(r12_base()),
     "1 dimension style arrow block name(s) naming no block, dropped"),
]


# Warnings a case must not give: a table kept as read is no record of a class the drawing lacks.
ABSENT = [("ForeignRecordsAreCountedByClass", "TABLE VPORT record")]


def r12_value_line(text, old, new):
    """The text with old replaced by new (once), and the line number of new's last line."""
    at = text.index(old)
    changed = text[:at] + new + text[at + len(old):]
    return changed, changed.count("\n", 0, at + len(new.rstrip("\n"))) + 1


def r12_bad_number():
    text, line = r12_value_line(r12_base(), "\n 11\n1.0\n", "\n 11\n1.0z\n")
    return text, f"line {line}: group 11: not a number"


def r12_block_in_a_block():
    text = r12_base()
    second = text.index("\n  0\nBLOCK\n", text.index("\n  0\nENDBLK\n")) + 1
    line = text.count("\n", 0, second) + 1
    # The first ENDBLK becomes a comment of as many lines, so the lines keep their numbers.
    text, _ = r12_value_line(text, "\n  0\nENDBLK\n", "\n999\nno ENDBLK\n")
    return text, f"line {line}: BLOCK inside a block"


# name, the damaged drawing and the end of the message it is refused with
REFUSED = [
    ("R12NotANumberNamesItsFileLine", r12_bad_number),
    ("R12BlockInsideABlock", r12_block_in_a_block),
]


def main():
    zqhost, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    text = base(os.path.join(work, "base.dxf"))
    problems, outputs = [], []
    for name, change, expected in CASES:
        src, out = os.path.join(work, name + ".dxf"), os.path.join(work, name + ".out.dxf")
        with open(src, "wb") as f:
            changed = change(text)
            f.write(changed.encode("utf-8") if changed.startswith("\ufeff") else changed.encode("cp1252"))
        r = subprocess.run([zqhost, "--home", os.path.join(work, "home"), "convert", src, out], capture_output=True, text=True)
        if r.returncode != 0:
            problems.append(f"{name}: exit {r.returncode}: {r.stderr.strip()}")
            continue
        if callable(expected):
            expected = expected(changed)
        if expected and expected not in r.stderr:
            problems.append(f"{name}: no warning {expected!r} in: {r.stderr.strip()}")
        for case, absent in ABSENT:
            if case == name and absent in r.stderr:
                problems.append(f"{name}: a warning holds {absent!r}: {r.stderr.strip()}")
        if r.stdout:
            problems.append(f"{name}: warnings belong on stderr, stdout has: {r.stdout.strip()}")
        outputs.append(out)
    for name, make in REFUSED:
        src, out = os.path.join(work, name + ".dxf"), os.path.join(work, name + ".out.dxf")
        damaged, message = make()
        with open(src, "wb") as f:
            f.write(damaged.encode("cp1252"))
        r = subprocess.run([zqhost, "--home", os.path.join(work, "home"), "convert", src, out], capture_output=True, text=True)
        if r.returncode == 0 or not r.stderr.strip().endswith(message):
            problems.append(f"{name}: exit {r.returncode}, want {message!r}: {r.stderr.strip()}")
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
