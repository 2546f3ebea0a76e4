#!/usr/bin/python3
"""Times ezdxf's readfile of a DXF file against our dxfIn of the same file, three interleaved runs each.

Usage: ezdxf_compare.py BENCH_DRAWING FILE.dxf
BENCH_DRAWING is the built bench_drawing program (its --dxfin mode times one dxfIn in its own process, the
module's start not counted). Uses Debian's python3-ezdxf; says so and stops when it is not installed.
"""
import statistics
import subprocess
import sys
import time

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed (apt install python3-ezdxf)")
    sys.exit(0)


def ours(bench, path):
    out = subprocess.run([bench, "--dxfin", path], capture_output=True, text=True, check=True).stdout
    return float(out.strip().splitlines()[-1])


def theirs(path):
    t0 = time.perf_counter()
    ezdxf.readfile(path)
    return time.perf_counter() - t0


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    bench, path = sys.argv[1], sys.argv[2]
    ours(bench, path)  # warm the file cache
    ratios = []
    print(f"ezdxf {ezdxf.__version__} readfile against dxfIn: {path}")
    for run in range(3):
        a = ours(bench, path)
        b = theirs(path)
        ratios.append(b / a)
        print(f"run {run + 1}: dxfIn {a:8.3f} s   ezdxf {b:8.3f} s   ezdxf / ours {b / a:6.2f}")
    print(f"median ezdxf / ours: {statistics.median(ratios):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
