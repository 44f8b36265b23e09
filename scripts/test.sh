#!/usr/bin/env bash
# Builds everything and runs every test: host unit tests and fuzzers, then the Windows tests and
# the end-to-end tests under Wine (on Xvfb when there is no display).
#
# The Windows tests run on the 32-bit build (build/win) where this machine runs 32-bit code, and
# on a 64-bit build of the same sources (build/win64) where it does not; there the 32-bit program
# is still built and checked by what needs no running (scripts/wine-env.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
source scripts/wine-env.sh
installui_say_wine_build

configure_windows() {  # <build dir> <toolchain>
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$2.cmake" --no-warn-unused-cli >/dev/null
  cmake --build "$1"
}

cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/host
configure_windows build/win i686
[ "$INSTALLUI_WIN_ARCH" = x86_64 ] && configure_windows build/win64 x86_64

# Native and independent of each other: two at a time (the fuzz targets take most of it).
ctest --test-dir build/host --output-on-failure -j2
if [ "$INSTALLUI_WIN_ARCH" = x86_64 ]; then
  # The shipped 32-bit program, checked without running it.
  ctest --test-dir build/win --output-on-failure -L static
fi

INSTALLUI_OWN_DISPLAY=1
source scripts/wine-session.sh "$INSTALLUI_WIN_BUILD"
# Every screen at 96, 120, 144 and 192 DPI in both languages runs beside the Windows tests: it has
# a prefix (the DPI is the prefix's), a display and a screenshot folder of its own. The benchmarks
# run last, alone, so that their figures are not those of a busy machine.
status=0
dpi_log=$(mktemp)
bash scripts/dpi-screens.sh "$INSTALLUI_WIN_BUILD" >"$dpi_log" 2>&1 &
dpi_pid=$!
ctest --test-dir "$INSTALLUI_WIN_BUILD" --output-on-failure --timeout 600 -LE bench || status=1
wait "$dpi_pid" || status=1
echo "== the screens at every scale (scripts/dpi-screens.sh)"
cat "$dpi_log"
rm -f "$dpi_log"
ctest --test-dir "$INSTALLUI_WIN_BUILD" --output-on-failure --timeout 600 -L bench || status=1
exit $status
