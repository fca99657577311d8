#!/bin/sh
# Lint: every C++ source of the repository is formatted with the project's
# clang-format style (.clang-format). `make format` fixes what this reports.
set -u
cd "$(dirname "$0")/.." || exit 1
if ! command -v clang-format >/dev/null; then
    echo "SKIP: clang-format missing"; exit 77
fi
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null)
if [ -z "$files" ]; then
    files=$(find platform document text table drawing component shell fuzz bench \
            -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
