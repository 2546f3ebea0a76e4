#!/usr/bin/env bash
# Runs clang-tidy-14 with .clang-tidy on the C++ files of the last commits and fails on any finding.
#
#   tools/tidy-changed.sh BUILD [BASE]
#
# The files are those changed between BASE and the work tree (uncommitted changes and new files not yet added
# included), less what a formatting-only commit named in .git-blame-ignore-revs changed. Without BASE (or
# TIDY_BASE), BASE is the parent of the oldest of the last 5 first-parent commits made within the last 24
# hours (HEAD's parent when HEAD is older): a clean clone computes the same set, and the set stays bounded
# however busy the history. TIDY_BASE=origin/main, for example, checks a whole branch.
#
# A changed source is checked with its compile command from BUILD/compile_commands.json (a built tree: the
# gcc build of ./run test). A changed header is checked inside one source that includes it (from the build's
# dependency records), and findings are reported in the changed files only. JOBS=N sets the parallel runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/tidy-changed.sh BUILD [BASE]}" && pwd)
base=${2:-${TIDY_BASE:-}}
tidy=$(command -v clang-tidy-14 || true)
[ -n "$tidy" ] || { echo "tidy-changed: clang-tidy-14 is not installed" >&2; exit 2; }
[ -f "$build/compile_commands.json" ] || { echo "tidy-changed: no $build/compile_commands.json" >&2; exit 2; }
cd "$root"

if [ -z "$base" ]; then
  oldest=$(git rev-list --first-parent --max-count=5 --since='24 hours ago' HEAD | tail -n 1)
  [ -n "$oldest" ] || oldest=$(git rev-parse HEAD)
  # The root commit has no parent: compare with the empty tree.
  base=$(git rev-parse -q --verify "$oldest^1" || git hash-object -t tree /dev/null)
fi
# The files each first-parent commit since BASE changed, and the uncommitted ones; a commit listed in
# .git-blame-ignore-revs only reformats, so its files are not checked for it.
cpp=('*.cpp' '*.cc' '*.c' '*.h' '*.hpp')
ignored=$(grep -Eo '^[0-9a-f]{40}' .git-blame-ignore-revs 2>/dev/null || true)
mapfile -t changed < <(
  {
    range="$base..HEAD"
    git rev-parse -q --verify "$base^{commit}" >/dev/null || range=HEAD  # BASE is the empty tree
    for c in $(git rev-list --first-parent "$range"); do
      grep -qx "$c" <<<"$ignored" || git diff --name-only --diff-filter=d "$c^1" "$c" -- "${cpp[@]}" 2>/dev/null
    done
    git diff --name-only --diff-filter=d HEAD -- "${cpp[@]}"
    git ls-files --others --exclude-standard -- "${cpp[@]}"
  } | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#changed[@]} -eq 0 ]; then
  echo "tidy-changed: no C++ file changed since $(git rev-parse --short "$base")"
  exit 0
fi

# The compile commands as clang sees them (gcc's precompiled header and gcc-only flags left out) and the
# sources to check with the changed files each reports on, one tab-separated line a source.
work="$build/tidy"
mkdir -p "$work"
ninja -C "$build" -t deps >"$work/deps.txt"
python3 - "$build" "$work" "$root" "${changed[@]}" <<'EOF'
import json, os, re, shlex, sys

build, work, root, changed = sys.argv[1], sys.argv[2], sys.argv[3], [os.path.join(sys.argv[3], f) for f in sys.argv[4:]]
GCC_ONLY = {"-fno-gnu-unique", "-Winvalid-pch"}
entries, obj_to_src = [], {}
for e in json.load(open(os.path.join(build, "compile_commands.json"))):
    args = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
    out, i = [], 0
    while i < len(args):
        if args[i] == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            out += ["-include", "gtest/gtest.h"]  # what the precompiled header holds
            i += 2
            continue
        if args[i] == "-o" and i + 1 < len(args):
            obj_to_src[os.path.normpath(os.path.join(e["directory"], args[i + 1]))] = os.path.normpath(e["file"])
        if args[i] not in GCC_ONLY:
            out.append(args[i])
        i += 1
    entries.append({"directory": e["directory"], "file": e["file"], "arguments": out})
json.dump(entries, open(os.path.join(work, "compile_commands.json"), "w"), indent=0)

# Which sources include which headers, from the build's dependency records.
includes, src = {}, None
for line in open(os.path.join(work, "deps.txt")):
    if not line.startswith(" "):
        m = re.match(r"(.*): #deps", line)
        src = obj_to_src.get(os.path.normpath(os.path.join(build, m.group(1)))) if m else None
    elif src and line.strip():
        includes.setdefault(src, set()).add(os.path.normpath(os.path.join(build, line.strip())))

known = {os.path.normpath(e["file"]) for e in entries}
headers = [f for f in changed if f.endswith((".h", ".hpp"))]
plan = {f: {f} for f in changed if f in known}
for f in changed:
    if f not in known and not f.endswith((".h", ".hpp")):
        print(f"tidy-changed: {os.path.relpath(f, root)} is not built in this tree, not checked", file=sys.stderr)
for h in headers:
    reporters = [s for s in plan if h in includes.get(s, ())]
    if not reporters:
        found = sorted(s for s, inc in includes.items() if h in inc)
        if not found:
            print(f"tidy-changed: {os.path.relpath(h, root)} is included by no built source, not checked",
                  file=sys.stderr)
            continue
        plan.setdefault(found[0], set())
        reporters = [found[0]]
    for s in reporters:
        plan[s].add(h)
with open(os.path.join(work, "plan.txt"), "w") as f:
    for s, files in sorted(plan.items()):
        f.write(s + "\t" + "|".join(re.sub(r"([.+*?()\[\]{}|^$\\])", r"\\\1", x) for x in sorted(files)) + "\n")
EOF

count=$(wc -l <"$work/plan.txt")
echo "tidy-changed: ${#changed[@]} changed files since $(git rev-parse --short "$base"), $count sources to check"
[ "$count" -gt 0 ] || exit 0
# Each source reports on itself and the changed headers it stands for; a finding fails the run.
status=0
tr '\n' '\0' <"$work/plan.txt" |
  xargs -0 -P "${JOBS:-$(nproc)}" -n 1 sh -c '
    src=${3%%	*} filter=${3#*	}
    "$1" -p "$2" --quiet --warnings-as-errors="*" --header-filter="($filter)\$" "$src" 2>/dev/null ||
      { echo "tidy-changed: findings in $src" >&2; exit 1; }' sh "$tidy" "$work" || status=1
[ $status -eq 0 ] && echo "tidy-changed: no findings"
exit $status
