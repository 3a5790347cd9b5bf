#!/usr/bin/env bash
# Fails, naming each file, where a C++ source differs from what the repository's
# .clang-format makes of it. Run by CTest: format_check.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
root="$1"
clang_format="$2"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
differ=0
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    if ! "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f ($(basename "$clang_format") -i $f)"
        differ=$((differ + 1))
    fi
done
if [ "$differ" -gt 0 ]; then
    echo "$differ of ${#files[@]} files differ from .clang-format"
    exit 1
fi
echo "${#files[@]} files formatted"
