"""Hatches as other programs write them (made by ezdxf): edge loops of lines, circular and elliptic arcs and
splines, predefined patterns with their definition lines, source objects. Each reads into the host's hatch
(a gradient drawn as a solid fill); .dxf -> .sdwg -> .dxf gives back each hatch's loops edge for edge and its pattern
lines; render draws every hatch; wblock gives a drawing whose DXF and .sdwg read back with the same
entities; every DXF written passes ezdxf's audit and tools/dxfcheck.py.
Usage: hatches.py ZQHOST WORKDIR DXFCHECK"""
import os
import re
import subprocess
import sys

import ezdxf


def edge_triangle(msp):
    """The three-line hatch of an edge path, solid."""
    h = msp.add_hatch(color=1)
    p = h.paths.add_edge_path()
    p.add_line((0, 0), (10, 0))
    p.add_line((10, 0), (5, 8))
    p.add_line((5, 8), (0, 0))


def arcs_and_ellipse(msp):
    """A predefined pattern over a loop of lines, a circular arc and an elliptic arc."""
    h = msp.add_hatch(color=3)
    h.set_pattern_fill("ANSI33", scale=0.5)
    p = h.paths.add_edge_path()
    p.add_line((20, 0), (30, 0))
    p.add_arc((30, 5), 5, -90, 90)
    p.add_line((30, 10), (20, 10))
    p.add_ellipse((20, 5), (0, -5), 0.4, 180, 360)


def spline_edge(msp):
    """A spline edge and a line, with a dotted pattern."""
    h = msp.add_hatch(color=5)
    h.set_pattern_fill("DOTS", scale=0.5)
    p = h.paths.add_edge_path()
    p.add_spline(control_points=[(40, 0), (50, 0), (50, 10), (40, 10)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1],
                 degree=3)
    p.add_line((40, 10), (40, 0))


def circle_edge(msp):
    """A whole circle as one arc edge, a hole of a polyline loop, solid."""
    h = msp.add_hatch(color=6)
    h.paths.add_polyline_path([(55, -5), (65, -5), (65, 5), (55, 5)], is_closed=True)
    p = h.paths.add_edge_path()
    p.add_arc((60, 0), 3, 0, 360)


def associative(msp):
    """An associative hatch whose loop names the circle it was made from."""
    c = msp.add_circle((75, 0), 4)
    h = msp.add_hatch(color=2)
    h.set_pattern_fill("ANSI31", scale=0.5)
    p = h.paths.add_edge_path()
    p.add_arc((75, 0), 4, 0, 360)
    h.associate(p, [c])


def user_double(msp):
    """A user-defined double family over a polyline loop with a bulge."""
    h = msp.add_hatch(color=4)
    h.set_pattern_fill("_USER", style=0, pattern_type=0, scale=1, angle=30, double=1,
                       definition=[(0, (0, 0), (0, 1), []), (90, (0, 0), (-1, 0), [])])
    h.paths.add_polyline_path([(85, 0, 0), (95, 0, 0.5), (95, 10, 0), (85, 10, 0)], is_closed=True)


def solid_with_gradient_groups(msp):
    """A solid fill with the gradient groups that say it is none, an edge loop flagged external and derived,
    and a polyline loop not flagged closed."""
    h = msp.add_hatch(color=1)
    h.set_gradient((255, 0, 0), (0, 0, 255), name="LINEAR")
    h.gradient.kind = 0
    h.dxf.solid_fill = 1
    h.dxf.pattern_name = "SOLID"
    p = h.paths.add_edge_path(flags=5)
    p.add_line((120, 0), (130, 0))
    p.add_line((130, 0), (125, 8))
    p.add_line((125, 8), (120, 0))
    h.paths.add_polyline_path([(123, 1), (127, 1), (125, 4)], is_closed=False)


def pattern_without_lines(msp):
    """A predefined pattern named without its definition lines, as some writers leave it."""
    h = msp.add_hatch(color=2)
    h.set_pattern_fill("ANSI31", scale=1)
    h.set_pattern_definition([])
    h.paths.add_polyline_path([(140, 0), (150, 0), (150, 10), (140, 10)], is_closed=True)


def gradient(msp):
    """A gradient fill, drawn as a solid one."""
    h = msp.add_hatch()
    h.set_gradient((255, 0, 0), (0, 0, 255), name="CYLINDER")
    h.paths.add_polyline_path([(100, 0), (110, 0), (110, 10)], is_closed=True)


CASES = [edge_triangle, arcs_and_ellipse, spline_edge, circle_edge, associative, user_double,
         solid_with_gradient_groups, pattern_without_lines, gradient]
VERSIONS = ["R2000", "R2007", "R2018"]


def hatches(path):
    doc = ezdxf.readfile(path)
    return doc, list(doc.modelspace().query("HATCH"))


def describe(h):
    """A hatch's loops (each: its kind and its edges' types) and pattern lines (angle, dash count)."""
    loops = []
    for p in h.paths:
        if hasattr(p, "edges"):
            loops.append(("edges", tuple(type(e).__name__ for e in p.edges), len(p.source_boundary_objects)))
        else:
            loops.append(("polyline", len(p.vertices), p.is_closed, len(p.source_boundary_objects)))
    lines = [(round(line.angle, 6), len(line.dash_length_items)) for line in h.pattern.lines] if h.pattern else []
    g = h.gradient
    gradient = (g.kind, g.name, g.color1, g.color2, g.number_of_colors) if g else None
    return h.dxf.pattern_name, loops, lines, gradient


def main():
    zqhost, work, dxfcheck = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    problems, written = [], []

    def host(*args):
        return subprocess.run([zqhost, "--home", os.path.join(work, "home"), *args], capture_output=True, text=True,
                              timeout=120)

    def check_audit(path):
        doc = ezdxf.readfile(path)
        auditor = doc.audit()
        if auditor.errors or auditor.fixes:
            problems.append(f"{path}: audit {len(auditor.errors)} errors, {len(auditor.fixes)} fixes")
        written.append(path)

    for version in VERSIONS:
        for case in CASES:
            name = f"{case.__name__}-{version}"
            src, sdwg, back, svg, wb, wbdxf = (os.path.join(work, name + ext) for ext in
                                               (".dxf", ".sdwg", ".back.dxf", ".svg", ".wblock.sdwg", ".wblock.dxf"))
            if case in (gradient, solid_with_gradient_groups) and version == "R2000":
                continue  # gradients came with R2004
            doc = ezdxf.new(version)
            case(doc.modelspace())
            doc.saveas(src)
            listing = host("list", src)
            kinds = re.findall(r"^\w+\t(\S+)\tHATCH\t", listing.stdout, re.M)
            want = ["AcDbHatch"]
            if listing.returncode != 0 or kinds != want:
                problems.append(f"{name}: read as {kinds}, want {want}: {listing.stderr[-300:]}")
                continue
            for a, b in ((src, sdwg), (sdwg, back)):
                r = host("convert", a, b)
                if r.returncode != 0:
                    problems.append(f"{name}: convert {os.path.basename(a)} exit {r.returncode}: {r.stderr[-300:]}")
            if not os.path.exists(back):
                continue
            check_audit(back)
            before, after = describe(hatches(src)[1][0]), describe(hatches(back)[1][0])
            if before != after:
                problems.append(f"{name}: {before} came back as {after}")
            r = host("render", back, svg)
            body = open(svg).read() if r.returncode == 0 else ""
            drawn = len(re.findall(r"<(polyline|polygon|path)\b", body))
            if drawn == 0:
                problems.append(f"{name}: render exit {r.returncode}, nothing drawn: {r.stderr[-300:]}")
            for out in (wb, wbdxf):
                r = host("wblock", src, out)
                if r.returncode != 0:
                    problems.append(f"{name}: wblock to {os.path.basename(out)} exit {r.returncode}: {r.stderr[-300:]}")
                    continue
                again = host("list", out)
                got = re.findall(r"^\w+\t(\S+)\t(?!TABLE)([A-Z]+)\t", again.stdout, re.M)
                entities = [k for k in got if k[1] in ("HATCH", "CIRCLE")]
                src_entities = [k for k in re.findall(r"^\w+\t(\S+)\t([A-Z]+)\t", listing.stdout, re.M)
                                if k[1] in ("HATCH", "CIRCLE")]
                if again.returncode != 0 or entities != src_entities:
                    problems.append(f"{name}: wblock {os.path.basename(out)} holds {entities}, want {src_entities}")
            check_audit(wbdxf)
            back_of_wblock = os.path.join(work, name + ".wblock.back.dxf")
            if host("convert", wb, back_of_wblock).returncode == 0:
                check_audit(back_of_wblock)
                if describe(hatches(back_of_wblock)[1][0]) != before:
                    problems.append(f"{name}: the wblock's hatch is not the drawing's")
    r = subprocess.run([sys.executable, dxfcheck, *written], capture_output=True, text=True)
    if r.returncode != 0:
        problems.append(f"dxfcheck: {r.stdout[-1500:]}{r.stderr[-500:]}")
    for p in problems:
        print(p)
    print(f"{len(VERSIONS) * len(CASES)} drawings, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
