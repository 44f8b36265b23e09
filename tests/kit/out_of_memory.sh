#!/usr/bin/env bash
# The checker of the 32-bit build on a package whose Setting.ini is 64 MB of short lines (the
# most it reads of a file): its scan needs more memory than a 32-bit process has, and the run
# ends with an error line and exit code 2, not an uncaught exception.
# Usage: out_of_memory.sh <wine loader> <build dir>
set -uo pipefail
loader=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/installui-oom.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$build/package" "$work/package"
python3 - "$work/package/Setting/Setting.ini" <<'PY'
import sys
with open(sys.argv[1], 'wb') as f:
    f.write(b'[Setting]\r\n')
    f.write(b'a=b\r\n' * (64 * 1024 * 1024 // 5))
PY
"$(dirname "$0")/../../cmake/wine-run.sh" "$loader" "$build/kit/PackageCheck.exe" "$work/package" >"$work/out.txt"
code=$?
tail -n 3 "$work/out.txt" | cut -c1-200
[ "$code" = 2 ] && grep -q "^PackageCheck: error: out of memory" "$work/out.txt"
