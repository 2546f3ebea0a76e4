#!/usr/bin/python3
"""Checks DXF files the project writes: ezdxf must read each one and audit it with 0 errors and 0 fixes, and
the file must pass our structural check:
  - every handle reference (groups 320-369, 390-399, 480-481, 1005) resolves to a record of the file;
  - $HANDSEED exceeds every handle;
  - every record name that is not a standard DXF name has a CLASS record;
  - a custom entity (CLASS flag 281 = 1) has "100 AcDbEntity" before its own subclass marker;
  - every xdata application name (group 1001) is in the APPID table;
  - every record has a name (its 0 group is not empty).
Usage: dxfcheck.py FILE... ; exit 1 when any file fails, with one line per problem."""
import sys

import ezdxf

STANDARD = {
    "3DFACE", "3DSOLID", "ACAD_PROXY_ENTITY", "ACAD_PROXY_OBJECT", "ARC", "ATTDEF", "ATTRIB", "BLOCK",
    "BLOCK_RECORD", "BODY", "CIRCLE", "DICTIONARY", "DIMENSION", "DIMSTYLE", "ELLIPSE", "ENDBLK", "ENDTAB",
    "GROUP", "HATCH", "INSERT", "LAYER", "LEADER", "LINE", "LTYPE", "LWPOLYLINE", "MLINE", "MLINESTYLE",
    "MTEXT", "POINT", "POLYLINE", "RAY", "REGION", "SEQEND", "SHAPE", "SOLID", "SPLINE", "STYLE", "TABLE",
    "TEXT", "TOLERANCE", "TRACE", "VERTEX", "VIEWPORT", "XLINE", "XRECORD", "APPID", "UCS", "VIEW", "VPORT",
    "CLASS", "SECTION", "ENDSEC", "EOF",
}

# Custom entities that carry only their host base class's data in DXF: their records end
# after the entity's own subclass, so they have no marker of their own (the profiles, the cross section).
BASE_DATA_ONLY = {"ZQACQVALIGN", "TELKQVALIGN", "ZQACQVEXIST", "TELKQVEXIST", "ZQACXSECTION", "TELKXSECTION"}


def is_reference(code):
    return 320 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481 or code == 1005


def pairs(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    if len(lines) % 2:
        raise ValueError("odd number of lines")
    for i in range(0, len(lines), 2):
        yield int(lines[i].strip()), lines[i + 1].rstrip(b"\r").decode("latin-1")


def records(path):
    """(name, [(code, value)...]) per 0-group record, with the section each is in."""
    section, current = None, None
    for code, value in pairs(path):
        if code == 0:
            if current:
                yield section, current
            current = (value, [])
            if value == "ENDSEC":
                section = None
        else:
            # The section's name is its first group (header variables hold 2 groups of their own).
            if current and current[0] == "SECTION" and code == 2 and not current[1]:
                section = value
            if current:
                current[1].append((code, value))
    if current:
        yield section, current


def structural(path):
    problems = []
    handles, refs, classes, entity_classes, appids, xdata_apps = set(), [], set(), set(), set(), []
    seed = None
    custom_records = []
    header_var = None
    unnamed = 0
    for section, (name, groups) in records(path):
        if not name.strip():
            unnamed += 1
            continue
        if section == "HEADER":
            for code, value in groups:
                if code == 9:
                    header_var = value
                elif header_var == "$HANDSEED" and code == 5:
                    seed = int(value, 16)
            continue
        if name == "CLASS":
            d = dict(groups)
            classes.add(d.get(1, ""))
            if d.get(281, "0").strip() == "1":
                entity_classes.add(d.get(1, ""))
            continue
        for code, value in groups:
            if code in (5, 105) and name not in ("SECTION",):
                handles.add(int(value, 16))
                break
        if name == "APPID":
            appids.update(v for c, v in groups if c == 2)
        for code, value in groups:
            if is_reference(code) and int(value, 16) != 0:
                refs.append((name, code, int(value, 16)))
            if code == 1001:
                xdata_apps.append(value)
        if name not in STANDARD:
            custom_records.append((name, groups))
    for name, code, h in refs:
        if h not in handles:
            problems.append(f"{name}: group {code} refers to handle {h:X}, which no record has")
    if seed is None:
        problems.append("no $HANDSEED")
    elif handles and seed <= max(handles):
        problems.append(f"$HANDSEED {seed:X} does not exceed handle {max(handles):X}")
    for name, groups in custom_records:
        if name not in classes:
            problems.append(f"record {name} has no CLASS record")
        if name in entity_classes:
            markers = [v for c, v in groups if c == 100]
            own = 1 if name.upper() in BASE_DATA_ONLY else 2
            if not markers or markers[0] != "AcDbEntity" or len(markers) < own:
                problems.append(f"custom entity {name} lacks 100 AcDbEntity before its own marker")
    if unnamed:
        problems.append(f"{unnamed} record(s) without a name (an empty 0 group)")
    for app in xdata_apps:
        if app not in appids:
            problems.append(f"xdata application {app} is not in APPID")
    return problems


def main(paths):
    failed = 0
    for path in paths:
        problems = []
        try:
            doc = ezdxf.readfile(path)
            auditor = doc.audit()
            problems += [f"ezdxf audit error: {e.message}" for e in auditor.errors]
            problems += [f"ezdxf audit fix: {e.message}" for e in auditor.fixes]
        except Exception as exc:  # a file ezdxf cannot read at all
            problems.append(f"ezdxf cannot read it: {exc}")
        try:
            problems += structural(path)
        except Exception as exc:
            problems.append(f"structural check failed: {exc}")
        for p in problems:
            print(f"{path}: {p}")
        failed += bool(problems)
    print(f"dxfcheck: {len(paths) - failed} of {len(paths)} files pass")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
