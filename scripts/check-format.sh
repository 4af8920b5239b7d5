#!/usr/bin/env bash
# Checks the C++ sources against .clang-format; a difference fails.
#   scripts/check-format.sh [REV]   the lines that differ from REV (default: HEAD^, the
#                                   last commit's first parent), uncommitted ones too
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
rev=${1:-HEAD^}
git rev-parse --verify -q "$rev^{commit}" >/dev/null || { echo "check-format.sh: no commit $rev" >&2; exit 2; }
diff=$(git clang-format --diff --extensions cpp,h "$rev" -- 2>&1) || { echo "$diff" >&2; exit 2; }
case "$diff" in
  *"diff --git"*)
    echo "$diff"
    echo "check-format.sh: the lines above differ from .clang-format (git clang-format $rev fixes them)" >&2
    exit 1 ;;
esac
