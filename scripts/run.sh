#!/usr/bin/env bash
# Builds the program and runs it from a scratch copy of the demo package under Wine, in a Wine
# prefix of its own (<build>/run-prefix: what is installed there never reaches the tests' prefix).
#
# With a display it opens the program there for a person to use; arguments are passed to it (for
# example -i or -u). Without one it walks the package through an install and a removal as a user
# does (Install Now, the finished look, Done, a second start, Uninstall, Uninstall Done) on Xvfb,
# prints what it saw at each step, saves a screenshot of each screen under <build>/run/ and a
# contact sheet of them all to <build>/run/contact-sheet.png, and fails if a step did not happen.
#
# The scratch copy's Setting\HWID.ini gets the ID of a device this machine has, so the adapter
# check passes; the shipped package folder is not touched.
#
# The package is build/win's (the shipped 32-bit program); on a machine that runs 64-bit code only
# it is build/win64's, the same sources built for x86_64 (scripts/wine-env.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
source scripts/wine-env.sh
installui_say_wine_build
toolchain=cmake/mingw-i686.cmake
[ "$INSTALLUI_WIN_ARCH" = x86_64 ] && toolchain=cmake/mingw-x86_64.cmake
build=$INSTALLUI_WIN_BUILD
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$toolchain --no-warn-unused-cli >/dev/null
cmake --build "$build" --target package_folder walkthrough

headless=0
[ -z "${DISPLAY:-}" ] && headless=1
source scripts/wine-session.sh "$build" "$build/run-prefix"

# Windows paths on Wine's Z: drive.
winpath() { local p; p=$(cd "$1" && pwd); echo "Z:${p//\//\\}"; }

out=$build/run
rm -rf "$out"
mkdir -p "$out/shots"
cp -r "$build/package" "$out/package"
walker=("$INSTALLUI_WINE" "$build/tools/walkthrough/walkthrough.exe")

if [ $headless -eq 0 ]; then
  "${walker[@]}" --prepare "$(winpath "$out/package")" </dev/null
  "$INSTALLUI_WINE" "$out/package/Application.exe" "$@"
  exit
fi

[ $# -eq 0 ] || echo "run: without a display the walk starts the program itself; ignoring: $*"
echo "run: walking the demo package through an install and a removal on display $DISPLAY"
status=0
timeout 120 "${walker[@]}" "$(winpath "$out/package")" "$(winpath "$out/shots")" </dev/null || status=$?
[ $status -eq 124 ] && echo "run: FAILED: the walk took more than 2 minutes" >&2

shots=("$out"/shots/*.png)
if [ -e "${shots[0]}" ]; then
  labelled=()
  for shot in "${shots[@]}"; do
    name=$(basename "$shot" .png)
    labelled+=(-label "${name//_/ }" "$shot")
  done
  montage "${labelled[@]}" -tile 4x -geometry +10+10 -pointsize 14 -background '#d8d8d8' "$out/contact-sheet.png"
  echo "run: screenshots in $out/shots, contact sheet $out/contact-sheet.png"
fi
if [ $status -ne 0 ]; then
  echo "run: FAILED: the walk did not complete (see the step above)" >&2
  exit 1
fi
echo "run: the install and the removal went as a user expects them to"
