#!/usr/bin/env bash
# Checks every C++ source and header of the work tree that git tracks or would track (new files not yet added
# included, ignored ones not), or only the FILEs given, against .clang-format:
# lists each file clang-format would change and exits 1 if there is one (JOBS=N sets the parallel runs).
# `clang-format-14 -i FILE` mends one.
# The same clang-format release as CI's is used, since releases format some constructs differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format-14 is not installed" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  # Tracked files deleted in the work tree are left out.
  mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.cc' '*.c' '*.h' '*.hpp' |
    sort -u | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
fi
[ ${#files[@]} -gt 0 ] || exit 0
# --dry-run -Werror makes clang-format exit non-zero on a file it would change; print the file's name then.
mapfile -t differ < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "${JOBS:-$(nproc)}" -n 20 sh -c \
    'for f; do "$0" --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"; done' "$format" |
  sort)
if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format: ${#differ[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
