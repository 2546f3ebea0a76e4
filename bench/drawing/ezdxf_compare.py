#!/usr/bin/python3
"""Times ezdxf's readfile of a DXF file against our read of the same file, interleaved runs.

Usage: ezdxf_compare.py BENCH_DRAWING FILE.dxf
       ezdxf_compare.py --lines BIN_DIR [--dir D] [--runs N]

The first form times one dxfIn (bench_drawing's --dxfin mode, in its own process, the module's start not
counted) against readfile, three runs each.

--lines writes drawings of 10^5 and 2*10^5 LINE entities with ezdxf (once, into D, default
/dev/shm/zq-bench-drawing) and times the whole `zqhost list` of each (BIN_DIR/zqhost: the process with its
start, the read and the listing, its output thrown away) against readfile of the same file, ours then
ezdxf's, one run each, N rounds (default 3). The table's last column is ezdxf / ours for the reads (target
at least 10) and ours at 2*10^5 / ours at 10^5 for the growth (target at most 2.2); each a median of the
per-round ratios. Pin it to a core (taskset -c N) as the other benchmarks. Uses Debian's python3-ezdxf;
says so and stops when it is not installed.
"""
import gc
import os
import statistics
import subprocess
import sys
import time

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed (apt install python3-ezdxf)")
    sys.exit(0)

SIZES = (100000, 200000)
READ_TARGET, GROWTH_TARGET = 10.0, 2.2


def ours(bench, path):
    out = subprocess.run([bench, "--dxfin", path], capture_output=True, text=True, check=True).stdout
    return float(out.strip().splitlines()[-1])


def theirs(path):
    t0 = time.perf_counter()
    doc = ezdxf.readfile(path)
    seconds = time.perf_counter() - t0
    del doc
    gc.collect()
    return seconds


def one_file(bench, path):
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


def lines_file(folder, n):
    """A drawing of n LINEs as ezdxf writes it (made once)."""
    path = os.path.join(folder, f"ezdxf-lines{n}.dxf")
    if not os.path.exists(path):
        doc = ezdxf.new("R2010")
        msp = doc.modelspace()
        for i in range(n):
            msp.add_line((i * 0.25, (i % 1000) * 0.5, 0), (i + 1.75, (i % 997) * 0.125, 0))
        doc.saveas(path + ".tmp")
        os.replace(path + ".tmp", path)
    return path


def zqhost_list(zqhost, home, path):
    t0 = time.perf_counter()
    subprocess.run([zqhost, "--home", home, "list", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return time.perf_counter() - t0


def lines(bin_dir, folder, runs):
    zqhost = os.path.join(bin_dir, "zqhost")
    home = os.path.join(folder, "zqhost-home")
    os.makedirs(home, exist_ok=True)
    paths = [lines_file(folder, n) for n in SIZES]
    for p in paths:  # warm the file cache and the program's pages
        zqhost_list(zqhost, home, p)
    times = {n: ([], []) for n in SIZES}
    print(f"ezdxf {ezdxf.__version__} readfile against the whole zqhost list ({runs} rounds, seconds ours/ezdxf)")
    for run in range(runs):
        for n, p in zip(SIZES, paths):
            a = zqhost_list(zqhost, home, p)
            b = theirs(p)
            times[n][0].append(a)
            times[n][1].append(b)
            print(f"round {run + 1}: {n:7d} LINEs  {a:8.3f} / {b:8.3f}", flush=True)
    small, large = SIZES
    print(f"\n{'measure':58s} {'ours':>10s} {'ezdxf':>10s} {'ratio':>8s}")
    for n in SIZES:
        o, e = times[n]
        ratio = statistics.median([b / a for a, b in zip(o, e)])
        met = "met" if ratio >= READ_TARGET else "missed"
        label = f"DXF read {n} ezdxf LINEs: ezdxf / ours (>= {READ_TARGET:.0f}: {met})"
        print(f"{label:58s} {statistics.median(o):10.3f} {statistics.median(e):10.3f} {ratio:8.2f}")
    o1, e1 = times[small]
    o2, e2 = times[large]
    growth = statistics.median([b / a for a, b in zip(o1, o2)])
    their_growth = statistics.median([b / a for a, b in zip(e1, e2)])
    met = "met" if growth <= GROWTH_TARGET else "missed"
    label = f"growth {small}->{large} LINEs, ours (<= {GROWTH_TARGET}: {met})"
    print(f"{label:58s} {statistics.median(o1):10.3f} {statistics.median(o2):10.3f} {growth:8.2f}")
    label = f"growth {small}->{large} LINEs, ezdxf (for comparison)"
    print(f"{label:58s} {statistics.median(e1):10.3f} {statistics.median(e2):10.3f} {their_growth:8.2f}")
    return 0


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--lines":
        folder, runs = "/dev/shm/zq-bench-drawing", 3
        rest = args[2:]
        while rest:
            if rest[0] == "--dir" and len(rest) > 1:
                folder = rest[1]
            elif rest[0] == "--runs" and len(rest) > 1:
                runs = max(1, min(20, int(rest[1])))
            else:
                print(__doc__)
                return 2
            rest = rest[2:]
        os.makedirs(folder, exist_ok=True)
        return lines(args[1], folder, runs)
    if len(args) != 2:
        print(__doc__)
        return 2
    return one_file(args[0], args[1])


if __name__ == "__main__":
    sys.exit(main())
