"""Splines as other programs write them (made by ezdxf): by fit points (with and without end tangents, closed),
by control points (clamped, unclamped, rational), and by both. Each reads into the host's spline class, not a
proxy; render draws each as one polyline of the curve (through its fit points); convert (.dxf and through
.sdwg) gives back every spline group for group, and wblock (.dxf and .sdwg) every spline's values (a WBLOCK
writes the groups of default value that the source left out); outputs pass tools/dxfcheck.py.
Usage: splines.py ZQHOST WORKDIR DXFCHECK"""
import math
import os
import re
import subprocess
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import checks  # noqa: E402

FIT = [(0, 0), (10, 20), (30, 10), (50, 40)]


def make(path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    msp.add_spline(FIT)
    tangents = msp.add_spline([(80, 40), (90, 60), (100, 40)])
    tangents.dxf.start_tangent = (0, 1, 0)
    tangents.dxf.end_tangent = (0, -1, 0)
    closed = msp.add_spline([(0, 100), (20, 100), (20, 120), (0, 120)])
    closed.closed = True
    clamped = msp.add_spline()
    clamped.dxf.degree = 3
    clamped.control_points = [(0, 50), (10, 80), (30, 40), (50, 90), (60, 60)]
    clamped.knots = [0, 0, 0, 0, 1, 2, 2, 2, 2]
    msp.add_open_spline([(100, 0), (110, 10), (120, 0), (130, 10)], degree=2)
    msp.add_rational_spline([(70, 0), (70, 20), (90, 20)], [1, math.sqrt(0.5), 1], degree=2)
    both = msp.add_spline([(0, 200), (10, 210), (20, 200)])  # fit points with the control data another program adds
    both.control_points = [(0, 200), (3.3, 206.7), (10, 213.3), (16.7, 206.7), (20, 200)]
    both.knots = [0, 0, 0, 0, 0.5, 1, 1, 1, 1]
    doc.saveas(path)
    return [e for e in msp if e.dxftype() == "SPLINE"]


def groups(path):
    """The groups of each SPLINE after its AcDbSpline marker, in file order."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    pairs = [(lines[k].strip(), lines[k + 1].strip()) for k in range(0, len(lines) - 1, 2)]
    out, cur = [], None
    for code, value in pairs:
        if code == "0":
            cur = None
        elif code == "100" and value == "AcDbSpline":
            cur = []
            out.append(cur)
        elif cur is not None:
            cur.append((code, value))
    return out


def values(path):
    """What ezdxf reads of each SPLINE: its flags, degree, knots, weights, points and tangents."""
    out = []
    for e in ezdxf.readfile(path).modelspace().query("SPLINE"):
        tangents = [tuple(e.dxf.get(k)) if e.dxf.hasattr(k) else None for k in ("start_tangent", "end_tangent")]
        out.append((e.dxf.flags, e.dxf.degree, list(e.knots), list(e.weights), [tuple(p) for p in e.control_points],
                    [tuple(p) for p in e.fit_points], tangents))
    return out


def polylines(svg):
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    return [[tuple(float(v) for v in p.split(",")) for p in m.split()] for m in re.findall(r'<polyline points="([^"]*)"', text)]


def run(zqhost, *args):
    return subprocess.run([zqhost, *args], capture_output=True, text=True)


def main():
    zqhost, work, dxfcheck = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    src = os.path.join(work, "splines.dxf")
    made = make(src)
    want = groups(src)
    problems, outputs = [], []

    listed = run(zqhost, "list", src).stdout.splitlines()
    kinds = [line.split("\t")[1] for line in listed if line.split("\t")[2:3] == ["SPLINE"]]
    if kinds != ["AcDbSpline"] * len(made):
        problems.append(f"list: the splines read as {kinds}")

    svg = os.path.join(work, "splines.svg")
    r = run(zqhost, "render", src, svg)
    if r.returncode != 0:
        problems.append("render: " + r.stderr)
    else:
        drawn = polylines(svg)
        if len(drawn) != len(made):
            problems.append(f"render: {len(drawn)} polylines for {len(made)} splines")
        for e, pts in zip(made, drawn):
            fit = [(p[0], -p[1]) for p in e.fit_points]  # the SVG's y runs down
            if len(pts) <= max(len(e.fit_points), len(e.control_points)):
                problems.append(f"render: spline {e.dxf.handle} drawn as its {len(pts)} points, not its curve")
            for q in fit:
                if min(math.dist(q, p) for p in pts) > 1e-3:
                    problems.append(f"render: spline {e.dxf.handle} misses its fit point {q}")

    for name, steps in {"back.dxf": [("convert", "back.dxf")],
                        "sdwg.dxf": [("convert", "back.sdwg"), ("convert", "sdwg.dxf")],
                        "wblock.dxf": [("wblock", "wblock.dxf")],
                        "wblock-sdwg.dxf": [("wblock", "wblock.sdwg"), ("convert", "wblock-sdwg.dxf")]}.items():
        at = src
        for command, out in steps:
            r = run(zqhost, command, at, os.path.join(work, out))
            if r.returncode != 0:
                problems.append(f"{command} {out}: {r.stderr}")
                break
            at = os.path.join(work, out)
        else:
            outputs.append(at)
            audit = ezdxf.readfile(at).audit()
            if audit.errors or audit.fixes:
                problems.append(f"{name}: ezdxf's audit: {len(audit.errors)} errors, {len(audit.fixes)} fixes")
            if name.startswith("wblock") and values(at) != values(src):
                problems.append(f"{name}: the splines differ from the drawing's")
            if not name.startswith("wblock") and groups(at) != want:
                problems.append(f"{name}: the spline groups differ from the drawing's")
    return checks.finish(problems, outputs, dxfcheck)


if __name__ == "__main__":
    sys.exit(main())
