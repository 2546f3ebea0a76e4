#!/usr/bin/env python3
"""Runs every test of a build tree the way CI does: each GoogleTest program once, whole, its cases shuffled with
one seed (printed, so a failure can be repeated), the programs spread over the cores. ctest starts a process per
case, which costs more than the cases themselves and hides state that leaks from one case into the next; this
runner finds such leaks. Tests that are no GoogleTest program (the Python checks) run as ctest would run them.

    tests/run_programs.py BUILD [--jobs N] [--seed S]

The test list comes from ctest itself (`ctest --show-only=json-v1`), so it is always the one ctest runs; a
developer keeps `ctest -R NAME` for a single case. Ends with "N passed, N failed, N skipped" and exits 1 on any
failure."""

import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile
import time

PROGRAM_TIMEOUT_S = 1800


def ctest_list(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    return json.loads(out.stdout)["tests"]


def working_dir(test, build):
    for prop in test.get("properties", []):
        if prop["name"] == "WORKING_DIRECTORY":
            return prop["value"]
    return build


def plan(tests, build):
    """Groups the GoogleTest cases by program; anything else is a job of its own."""
    programs, others = {}, []
    for t in tests:
        cmd = t.get("command")
        if not cmd:  # ctest lists a test whose program was not built: it fails as ctest would fail it
            others.append({"name": t["name"], "cmd": None, "cwd": build})
            continue
        if any(a.startswith("--gtest_filter=") for a in cmd[1:]):
            programs.setdefault(cmd[0], {"cwd": working_dir(t, build), "cases": 0})["cases"] += 1
        else:
            others.append({"name": t["name"], "cmd": cmd, "cwd": working_dir(t, build)})
    return programs, others


def run_program(path, cwd, seed):
    with tempfile.TemporaryDirectory() as tmp:
        report = os.path.join(tmp, "report.json")
        cmd = [path, "--gtest_shuffle", f"--gtest_random_seed={seed}",
               f"--gtest_output=json:{report}"]
        start = time.monotonic()
        try:
            proc = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, errors="replace",
                                  timeout=PROGRAM_TIMEOUT_S)
            rc, output = proc.returncode, proc.stdout + proc.stderr
        except subprocess.TimeoutExpired as e:
            rc, output = -1, f"timed out after {PROGRAM_TIMEOUT_S} s\n" + (e.stdout or b"").decode(errors="replace")
        counts = {"passed": 0, "failed": 0, "skipped": 0}
        failed_names = []
        try:
            with open(report) as f:
                for suite in json.load(f).get("testsuites", []):
                    for case in suite.get("testsuite", []):
                        name = f"{suite['name']}.{case['name']}"
                        if case.get("failures"):
                            counts["failed"] += 1
                            failed_names.append(name)
                        elif case.get("result") in ("SKIPPED", "SUPPRESSED") or case.get("status") == "NOTRUN":
                            counts["skipped"] += 1
                        else:
                            counts["passed"] += 1
        except (OSError, ValueError):
            pass  # a crash before the report was written: counted below from the exit code
        if rc != 0 and counts["failed"] == 0:
            counts["failed"] = 1
            failed_names.append(f"{os.path.basename(path)} (exit {rc}, no failing case reported)")
        return {"name": os.path.basename(path), "rc": rc, "output": output, "counts": counts,
                "failed": failed_names, "seconds": time.monotonic() - start}


def run_other(job):
    start = time.monotonic()
    if job["cmd"] is None:
        return {"name": job["name"], "rc": -1, "output": "no program to run (not built?)\n",
                "counts": {"passed": 0, "failed": 1, "skipped": 0}, "failed": [job["name"]], "seconds": 0.0}
    try:
        proc = subprocess.run(job["cmd"], cwd=job["cwd"], capture_output=True, text=True, errors="replace",
                              timeout=PROGRAM_TIMEOUT_S)
        rc, output = proc.returncode, proc.stdout + proc.stderr
    except subprocess.TimeoutExpired:
        rc, output = -1, f"timed out after {PROGRAM_TIMEOUT_S} s\n"
    ok = rc == 0
    return {"name": job["name"], "rc": rc, "output": output,
            "counts": {"passed": int(ok), "failed": int(not ok), "skipped": 0},
            "failed": [] if ok else [job["name"]], "seconds": time.monotonic() - start}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--seed", type=int, default=int(os.environ.get("ZQ_TEST_SEED", "0")) or None)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    seed = args.seed if args.seed is not None else random.randint(1, 99999)

    programs, others = plan(ctest_list(build), build)
    print(f"test programs: {len(programs)}, other tests: {len(others)}, shuffle seed {seed} "
          f"(repeat with ZQ_TEST_SEED={seed}), {args.jobs} at a time", flush=True)

    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        # The Python checks drive whole drawings and take longest: they start first.
        futures = [pool.submit(run_other, job) for job in others]
        by_size = sorted(programs.items(), key=lambda kv: -kv[1]["cases"])
        futures += [pool.submit(run_program, path, p["cwd"], seed) for path, p in by_size]
        for fut in concurrent.futures.as_completed(futures):
            r = fut.result()
            results.append(r)
            c = r["counts"]
            status = "ok" if not r["failed"] else "FAILED"
            print(f"{status:6} {r['name']:40} {c['passed']:5} passed {c['failed']:3} failed "
                  f"{c['skipped']:3} skipped  {r['seconds']:6.1f} s", flush=True)

    failures = [r for r in results if r["failed"]]
    for r in failures:
        print(f"\n==== {r['name']} (exit {r['rc']}, seed {seed}) ====")
        print(r["output"][-20000:])
    if failures:
        print("\nfailed:")
        for r in failures:
            for name in r["failed"]:
                print(f"  {name}")
    totals = {k: sum(r["counts"][k] for r in results) for k in ("passed", "failed", "skipped")}
    print(f"\n{totals['passed']} passed, {totals['failed']} failed, {totals['skipped']} skipped")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
