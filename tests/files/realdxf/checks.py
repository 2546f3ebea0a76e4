"""The closing step the real-DXF checks share: every output through tools/dxfcheck.py, then each problem
found printed, and the exit code."""
import subprocess
import sys


def finish(problems, outputs, dxfcheck):
    check = subprocess.run([sys.executable, dxfcheck] + outputs, capture_output=True, text=True)
    if check.returncode != 0:
        problems.append("dxfcheck: " + check.stdout + check.stderr)
    for p in problems:
        print(p)
    return 1 if problems else 0
