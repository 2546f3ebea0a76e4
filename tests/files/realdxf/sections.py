"""Sections of names the reader does not know (one flipped bit in ENTITIES or BLOCKS, a section of another
program's) in small drawings the system wrote: the read warns naming the section and counting its records,
exits 0, and .dxf -> .dxf and .dxf -> .sdwg -> .dxf write the section back as read, where it stood, and every
other record as before; a second conversion changes nothing, and the outputs pass tools/dxfcheck.py. A section
that runs into the next one, or whose record repeats a handle, refuses the file.
Usage: sections.py ZQHOST WORKDIR DXFCHECK"""
import os
import subprocess
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import checks  # noqa: E402

CLASSES = os.path.join(HERE, "..", "..", "data", "drawings", "classes")


def pairs(text):
    lines = text.split("\n")
    return [(lines[k].strip(), lines[k + 1].rstrip("\r")) for k in range(0, len(lines) - 1, 2)]


def text_of(groups):
    return "".join(f"{c.rjust(3)}\n{v}\n" for c, v in groups)


def section_names(groups):
    return [groups[k + 1][1] for k in range(len(groups) - 1) if groups[k] == ("0", "SECTION")]


def section(groups, name):
    """The groups of the section of that name, between its name and its ENDSEC (None: no such section)."""
    for k in range(len(groups) - 1):
        if groups[k] == ("0", "SECTION") and groups[k + 1] == ("2", name):
            end = groups.index(("0", "ENDSEC"), k)
            return groups[k + 2:end]
    return None


def records(groups):
    """The (type, handle) of the records of a section's groups that give their handle first."""
    groups = groups or []
    return {(groups[k][1], groups[k + 1][1]) for k in range(len(groups) - 1)
            if groups[k][0] == "0" and groups[k + 1][0] in ("5", "105")}


def read(path):
    """The drawing's text: UTF-8 from AC1021 on, else Windows-1252."""
    with open(path, "rb") as f:
        data = f.read()
    later = any(v.encode() in data for v in ("AC1021", "AC1024", "AC1027", "AC1032"))
    return data.decode("utf-8" if later else "cp1252")


def class_drawing(name):
    return lambda work: read(os.path.join(CLASSES, name))


def system_blocks(work):
    """A block of two entities, inserted in model space, as the system writes it."""
    doc = ezdxf.new("R2000")
    block = doc.blocks.new("Baum")
    block.add_circle((0, 0), 1.5)
    block.add_line((0, 0), (2, 2))
    doc.modelspace().add_blockref("Baum", (5, 5))
    src, out = os.path.join(work, "blocks.ezdxf.dxf"), os.path.join(work, "blocks.dxf")
    doc.saveas(src)
    subprocess.run(zqhost_args(work, "convert", src, out), check=True, capture_output=True)
    return read(out)


def flipped(name, to):
    """The section name with one bit flipped (to, as the file's bytes)."""
    def change(text):
        head = "  0\nSECTION\n  2\n" + name + "\n"
        assert head in text, name
        return text.replace(head, "  0\nSECTION\n  2\n" + to + "\n", 1)
    return change


def preview_after_objects(text):
    """Another program's section of groups (no records) after OBJECTS."""
    at = text.rindex("  0\nEOF")
    return text[:at] + "  0\nSECTION\n  2\nZQVORSCHAU\n 90\n4\n310\n0A0B0C0D\n  0\nENDSEC\n" + text[at:]


def runs_into_next(text):
    at = text.index("  0\nSECTION\n  2\nOBJECTS\n")
    return text[:at] + "  0\nSECTION\n  2\nZQOFFEN\n  0\nLINE\n  5\nFFF0\n" + text[at:]


def repeats_a_handle(text):
    at = text.rindex("  0\nEOF")
    return text[:at] + "  0\nSECTION\n  2\nZQDOPPELT\n  0\nLINE\n  5\n1\n  0\nENDSEC\n" + text[at:]


SHOWN_A_RING = "\\xC3\\x85"  # as a warning shows the character

# name, the system's drawing, the change, the section kept, warnings expected
CASES = [
    ("EntitiesFlippedAt27", class_drawing("TELKXSection-27.dxf"), flipped("ENTITIES", "ENTITI\u00c5S"),
     "ENTITI\u00c5S",
     ["section ENTITI" + SHOWN_A_RING + "S of a name this reader does not know: 1 record kept as read, 1 of them "
      "entities of blocks, which the drawing neither draws nor edits"]),
    ("EntitiesFlippedAt21", class_drawing("TELKXSection-21.dxf"), flipped("ENTITIES", "ENTITI\u00c5S"),
     "ENTITI\u00c5S", ["section ENTITI" + SHOWN_A_RING + "S of a name this reader does not know: 1 record kept"]),
    ("BlocksFlipped", system_blocks, flipped("BLOCKS", "BLOCKZ"), "BLOCKZ",
     ["section BLOCKZ of a name this reader does not know: 8 records kept as read, 8 of them entities of blocks",
      "3 block records with no BLOCK in the sections read (*Model_Space, *Paper_Space, Baum): a block holds only "
      "the entities other sections give it"]),
    ("GroupsAfterObjects", class_drawing("TELKString-27.dxf"), preview_after_objects, "ZQVORSCHAU",
     ["section ZQVORSCHAU of a name this reader does not know: 0 records kept as read"]),
]

# name, the system's drawing, the change, what the refusal says
REFUSALS = [
    ("RunsIntoTheNextSection", class_drawing("TELKString-27.dxf"), runs_into_next, ": ENDSEC expected"),
    ("RepeatsAHandle", class_drawing("TELKString-27.dxf"), repeats_a_handle, ": handle 1 appears twice"),
]

ZQHOST = None


def zqhost_args(work, *args):
    return [ZQHOST, "--home", os.path.join(work, "home")] + list(args)


def convert(work, src, out):
    return subprocess.run(zqhost_args(work, "convert", src, out), capture_output=True, text=True)


def main():
    global ZQHOST
    ZQHOST, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    problems, outputs = [], []
    for name, drawing, change, kept, warnings in CASES:
        original = drawing(work)
        damaged = change(original)
        src = os.path.join(work, name + ".dxf")
        with open(src, "wb") as f:
            f.write(damaged.encode("utf-8" if "AC1021" in damaged else "cp1252"))
        direct, sdwg, back, again = (os.path.join(work, name + ext)
                                     for ext in (".out.dxf", ".sdwg", ".back.dxf", ".again.dxf"))
        failed = False
        for a, b in ((src, direct), (src, sdwg), (sdwg, back), (direct, again)):
            r = convert(work, a, b)
            if r.returncode != 0:
                problems.append(f"{name}: convert {os.path.basename(a)} exit {r.returncode}: {r.stderr.strip()}")
                failed = True
                break
            if a == src:
                problems += [f"{name}: no warning {w!r} in: {r.stderr.strip()}" for w in warnings
                             if w not in r.stderr]
        if failed:
            continue
        want = pairs(damaged)
        for path in (direct, back):
            label = f"{name} {os.path.basename(path)}"
            got = pairs(read(path))
            outputs.append(path)
            if section(got, kept) != section(want, kept):
                written = text_of(section(got, kept) or [])[:300]
                problems.append(f"{label}: section {kept!r} not written as read: {written}")
            # Where it stood: after the same section (the known ones are all written, an empty one too).
            names, before = section_names(got), section_names(want)
            if kept not in names or names[names.index(kept) - 1] != before[before.index(kept) - 1]:
                problems.append(f"{label}: sections {names}, {kept!r} read after {before[before.index(kept) - 1]}")
            # Every record of the known sections is still there (by type and handle).
            for known in ("TABLES", "BLOCKS", "ENTITIES", "OBJECTS"):
                lost = records(section(want, known)) - records(section(got, known))
                if lost:
                    problems.append(f"{label}: records of {known} lost: {sorted(lost)[:5]}")
        if read(again) != read(direct):
            problems.append(f"{name}: a second conversion changed the drawing")
    for name, drawing, change, said in REFUSALS:
        src = os.path.join(work, name + ".dxf")
        with open(src, "wb") as f:
            f.write(change(drawing(work)).encode("utf-8"))
        out = os.path.join(work, name + ".out.dxf")
        r = convert(work, src, out)
        if r.returncode != 1 or said not in r.stderr or os.path.exists(out):
            problems.append(f"{name}: exit {r.returncode}, want 1 saying {said!r}: {r.stderr.strip()}")
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
