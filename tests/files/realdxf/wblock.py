"""WBLOCK of drawings other programs write, and the BLOCK and ENDBLK records of their blocks.

- wblock: each drawing of the round trip (make_drawings.py), and a small one holding records of classes the
  host lacks that refer to other records by name (an MTEXT's text style and layer, a LEADER's and a
  DIMENSION's dimension style, the DIMENSION's block), goes through `zqhost wblock` to .dxf and to .sdwg (then
  .dxf). Each output has model space's entities in order, every record kept as read with the same groups
  (handles and references aside) and the same record name, and every block they use (by name, nested ones
  too) with the same entities.
- blocks: a block with a description, a layer and xdata on its BLOCK and ENDBLK, an external reference and a
  second layout: .dxf -> .dxf and .dxf -> .sdwg -> .dxf give the BLOCKS section as read, handles included,
  also when the *Paper_Space BLOCK names a missing block record; a wblock of it keeps the blocks' groups.
- dxfcheck refuses a record without a name.
Every output passes tools/dxfcheck.py.
Usage: wblock.py ZQHOST WORKDIR DXFCHECK"""
import os
import subprocess
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_drawings  # noqa: E402
import checks  # noqa: E402


def records(path):
    """(section, name, [(code, value)...]) per 0-group record."""
    with open(path, "rb") as f:
        lines = f.read().decode("utf-8", "replace").split("\n")
    out, section, current = [], None, None
    for k in range(0, len(lines) - 1, 2):
        code, value = int(lines[k]), lines[k + 1].rstrip("\r")
        if code == 0:
            if current:
                out.append(current)
            if value == "ENDSEC":
                section = None
            current = (section, value, [])
        else:
            if current[1] == "SECTION" and code == 2:
                section = value
            current[2].append((code, value))
    if current:
        out.append(current)
    return [r for r in out if r[1] not in ("SECTION", "ENDSEC", "EOF")]


def is_reference(code):
    return code in (5, 105, 1005) or 320 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481


def plain(groups):
    """The groups without handles and references, whose values a new drawing renumbers."""
    return [(c, v) for c, v in groups if not is_reference(c)]


def content(path):
    """Model space's entities (not in paper space) and the entities of each block, by block name."""
    entities, blocks, block = [], {}, None
    for section, name, groups in records(path):
        if section == "BLOCKS":
            if name == "BLOCK":
                block = dict(groups)[2]
                blocks[block] = []
            elif name == "ENDBLK":
                block = None
            else:
                blocks[block].append((name, groups))
        elif section == "ENTITIES" and dict(groups).get(67, "0").strip() != "1":
            entities.append((name, groups))
    return entities, blocks


def used_blocks(entities, blocks, found):
    for name, groups in entities:
        if name in ("INSERT", "DIMENSION"):
            block = dict(groups).get(2)
            if block in blocks and block not in found:
                found.add(block)
                used_blocks(blocks[block], blocks, found)
    return found


def kept_handles(zqhost, path):
    """The handles of the records the drawing keeps as read (listed as proxies)."""
    run = subprocess.run([zqhost, "list", path], capture_output=True, text=True)
    return {line.split("\t")[0] for line in run.stdout.splitlines() if "\tproxy:" in line}


def compare(label, source, output, kept, problems):
    want, want_blocks = content(source)
    got, got_blocks = content(output)
    if [n for n, _ in want] != [n for n, _ in got]:
        problems.append(f"{label}: model space {[n for n, _ in got]}, wanted {[n for n, _ in want]}")
        return
    for (name, a), (_, b) in zip(want, got):
        if dict(a).get(5) in kept and plain(a) != plain(b):
            problems.append(f"{label}: {name} kept as read has {plain(b)}, wanted {plain(a)}")
    for block in sorted(used_blocks(want, want_blocks, set())):
        if block not in got_blocks:
            problems.append(f"{label}: block {block} is missing")
        elif [n for n, _ in want_blocks[block]] != [n for n, _ in got_blocks[block]]:
            problems.append(f"{label}: block {block} holds {[n for n, _ in got_blocks[block]]}")


def run(zqhost, args, problems):
    r = subprocess.run([zqhost] + args, capture_output=True, text=True)
    if r.returncode != 0:
        problems.append(f"zqhost {' '.join(args)}: exit {r.returncode}: {r.stderr.strip()}")
    return r.returncode == 0


def named_references(path):
    """Records of classes the host lacks that name other records: a text style, dimension styles, a block."""
    doc = ezdxf.new("R2010", setup=True)
    msp = doc.modelspace()
    doc.layers.add("NOTIZEN", color=2)
    doc.styles.new("Romans", dxfattribs={"font": "romans.shx"})
    doc.dimstyles.new("Maße", dxfattribs={"dimtxt": 0.3})
    msp.add_mtext("Hallo", dxfattribs={"layer": "NOTIZEN", "style": "Romans"})
    msp.add_leader([(0, 0), (5, 5), (8, 5)], dimstyle="Maße")
    msp.add_linear_dim(base=(0, 8), p1=(0, 6), p2=(10, 6), dimstyle="Maße").render()
    doc.saveas(path)


def wblocks(zqhost, work, outputs, problems):
    sources = []
    for version in make_drawings.VERSIONS:
        path = os.path.join(work, f"{version}.dxf")
        make_drawings.make(version, path)
        sources.append(path)
    path = os.path.join(work, "named.dxf")
    named_references(path)
    sources.append(path)
    for source in sources:
        stem = source[:-4]
        converted = stem + "-convert.dxf"
        if not run(zqhost, ["convert", source, converted], problems):
            continue
        kept = kept_handles(zqhost, converted)
        for out, back in ((stem + "-wblock.dxf", None), (stem + "-wblock.sdwg", stem + "-wblock-sdwg.dxf")):
            if not run(zqhost, ["wblock", source, out], problems):
                continue
            if back and not run(zqhost, ["convert", out, back], problems):
                continue
            compare(os.path.basename(back or out), converted, back or out, kept, problems)
            outputs.append(back or out)


def block_drawing(path):
    doc = ezdxf.new("R2010", setup=True)
    doc.layers.add("BLOCKLAGE", color=3)
    doc.appids.new("ZQBLOCK")
    block = doc.blocks.new("BESCHRIEBEN", dxfattribs={"description": "Ein Block mit Beschreibung"})
    block.block.dxf.layer = "BLOCKLAGE"
    block.block.set_xdata("ZQBLOCK", [(1000, "am Block")])
    block.endblk.dxf.layer = "BLOCKLAGE"
    block.add_circle((0, 0), 1)
    doc.add_xref_def("teile.dxf", "TEILE")
    msp = doc.modelspace()
    msp.add_blockref("BESCHRIEBEN", (1, 1))
    msp.add_blockref("TEILE", (3, 3))
    doc.layouts.new("Blatt 2").add_line((0, 0), (1, 1))
    doc.saveas(path)


def blocks_section(path, handles=True):
    """The BLOCKS section's BLOCK and ENDBLK records, by block (with or without their handles)."""
    out, block = {}, None
    for section, name, groups in records(path):
        if section != "BLOCKS" or name not in ("BLOCK", "ENDBLK"):
            continue
        if name == "BLOCK":
            block = dict(groups)[2]
        out.setdefault(block, []).append((name, groups if handles else plain(groups)))
    return out


def blocks(zqhost, work, outputs, problems):
    source = os.path.join(work, "blocks.dxf")
    block_drawing(source)
    # The same drawing with its *Paper_Space BLOCK naming a block record that is not there.
    with open(source, "rb") as f:
        lines = f.read().decode("utf-8").split("\n")
    starts = [k for k in range(0, len(lines) - 1, 2) if lines[k].strip() == "0"]
    for a, b in zip(starts, starts[1:]):
        groups = [(lines[j].strip(), j) for j in range(a + 2, b, 2)]
        if lines[a + 1] == "BLOCK" and any(c == "2" and lines[j + 1] == "*Paper_Space" for c, j in groups):
            lines[next(j for c, j in groups if c == "330") + 1] = "FFF0"
    missing = os.path.join(work, "blocks-missing-owner.dxf")
    with open(missing, "wb") as f:
        f.write("\n".join(lines).encode("utf-8"))
    want = blocks_section(source)
    for drawing in (source, missing):
        stem = drawing[:-4]
        for out, back in ((stem + "-convert.dxf", None), (stem + ".sdwg", stem + "-sdwg.dxf")):
            if not run(zqhost, ["convert", drawing, out], problems):
                continue
            if back and not run(zqhost, ["convert", out, back], problems):
                continue
            got = blocks_section(back or out)
            for name, recs in want.items():
                if got.get(name) != recs:
                    problems.append(f"{os.path.basename(back or out)}: block {name} has {got.get(name)}, wanted {recs}")
            outputs.append(back or out)
    out = os.path.join(work, "blocks-wblock.dxf")
    if run(zqhost, ["wblock", source, out], problems):
        want, got = blocks_section(source, False), blocks_section(out, False)
        for name in ("BESCHRIEBEN", "TEILE"):
            if got.get(name) != want[name]:
                problems.append(f"blocks-wblock.dxf: block {name} has {got.get(name)}, wanted {want[name]}")
        outputs.append(out)


def unnamed_record(work, dxfcheck, problems):
    path = os.path.join(work, "unnamed.dxf")
    with open(path, "w") as f:
        f.write("0\nSECTION\n2\nHEADER\n9\n$HANDSEED\n5\nFF\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                "0\n\n5\n10\n8\n0\n0\nENDSEC\n0\nEOF\n")
    r = subprocess.run([sys.executable, dxfcheck, path], capture_output=True, text=True)
    if r.returncode == 0 or "without a name" not in r.stdout:
        problems.append("dxfcheck passes a record without a name: " + r.stdout)


def main(zqhost, work, dxfcheck):
    os.makedirs(work, exist_ok=True)
    problems, outputs = [], []
    wblocks(zqhost, work, outputs, problems)
    blocks(zqhost, work, outputs, problems)
    unnamed_record(work, dxfcheck, problems)
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
