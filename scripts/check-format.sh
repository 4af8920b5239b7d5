#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the C++ sources against .clang-format; a difference fails.
#   scripts/check-format.sh [REV]   the lines that differ from REV, uncommitted ones too;
#                                   by default what the last landing wrote: against the
#                                   main it merged (HEAD^2) when HEAD is a merge, else HEAD^
#   scripts/check-format.sh --all   every file of the tree, whole
# Only the lines a change wrote are held to the style: files written before
# it stand as they are until the tree is formatted once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang-format
if [ "${1:-}" = "--all" ]; then
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
  exit
fi
if [ -n "${1:-}" ]; then
  rev=$1
elif git rev-parse --verify -q 'HEAD^2' >/dev/null; then
  rev=HEAD^2
else
  rev=HEAD^
fi
git rev-parse --verify -q "$rev^{commit}" >/dev/null || { echo "check-format.sh: no commit $rev" >&2; exit 2; }
diff=$(git clang-format --diff --extensions cpp,h "$rev" -- 2>&1) || { echo "$diff" >&2; exit 2; }
case "$diff" in
  *"diff --git"*)
    echo "$diff"
    echo "check-format.sh: the lines above differ from .clang-format (git clang-format $rev fixes them)" >&2
    exit 1 ;;
esac
