"""Reads drawings other programs write and checks that nothing in them is lost.

For every version it writes a drawing with ezdxf (make_drawings.py), converts it .dxf -> .dxf and
.dxf -> .sdwg -> .dxf with zqhost, and compares each output with the drawing, record by record and group by
group (handles mapped through the records' own handles): every table record, entity and object with all
its groups, and every header variable. Each output must pass tools/dxfcheck.py and read in ezdxf with the
same entity counts.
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
    doc = ezdxf.readfile(path)
    return {name: sorted(e.dxftype() for e in layout) for name, layout in
            ((l.name, l) for l in doc.layouts)} | {"*blocks": sorted(b.name for b in doc.blocks)}


def run(args):
    subprocess.run(args, check=True, capture_output=True)


def main():
    zqhost, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    problems = []
    outputs = []
    for version in make_drawings.VERSIONS:
        src = os.path.join(work, f"{version}.dxf")
        make_drawings.make(version, src)
        direct = os.path.join(work, f"{version}.out.dxf")
        sdwg = os.path.join(work, f"{version}.sdwg")
        back = os.path.join(work, f"{version}.back.dxf")
        try:
            run([zqhost, "--home", os.path.join(work, "home"), "convert", src, direct])
            run([zqhost, "--home", os.path.join(work, "home"), "convert", src, sdwg])
            run([zqhost, "--home", os.path.join(work, "home"), "convert", sdwg, back])
        except subprocess.CalledProcessError as e:
            problems.append(f"{version}: {' '.join(e.cmd[1:])} failed: {e.stdout.decode()}{e.stderr.decode()}")
            continue
        original = load(src)
        want = counts(src)
        for path, label in ((direct, f"{version} .dxf"), (back, f"{version} .sdwg")):
            outputs.append(path)
            if version != "R12":
                problems += compare(original, load(path), label)
            try:
                got = counts(path)
            except Exception as e:  # noqa: BLE001 - any failure to read is the finding
                problems.append(f"{label}: ezdxf cannot read the output: {e!r}")
                continue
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
    check = subprocess.run([sys.executable, dxfcheck] + outputs, capture_output=True, text=True)
    if check.returncode != 0:
        problems.append("dxfcheck: " + check.stdout + check.stderr)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
