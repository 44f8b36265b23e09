#!/usr/bin/env bash
# Builds the shipped programs of this source tree a second time, in a fresh folder elsewhere,
# and compares them byte for byte with those of an existing build: Application.exe, the kit's
# PackageCheck.exe and BundleStarter.exe, the demo package's stand-ins, and the demo package's
# bundle made by each build's own kit. This is how a vendor checks that a release was built
# from the sources it names: check out that commit anywhere, build it, run this.
# Usage: reproduce.sh <build dir> [wine loader]
# Exits non-zero naming every file that differs. Wine makes the bundles (the tests' prefix).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
first=$(cd "${1:?usage: reproduce.sh <build dir> [wine loader]}" && pwd)
loader=${2:-${WINELOADER:-/usr/lib/wine/wine}}
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$first/CMakeCache.txt")
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$first/CMakeCache.txt")
export WINEPREFIX=${WINEPREFIX:-$first/wine}

scratch=$(mktemp -d /tmp/installui-reproduce.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The sources as the repository has them (tracked files and new ones not ignored).
mkdir -p "$scratch/src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$scratch/src" 2>/dev/null || true)
else  # an unpacked source archive: everything but the build trees
  (cd "$root" && tar -c --exclude=./build . | tar -x -C "$scratch/src")
fi
[ -f "$scratch/src/CMakeLists.txt" ] || { echo "reproduce: cannot copy the sources" >&2; exit 2; }
toolchain=${toolchain/#$root/$scratch/src}

shipped=(Application PackageCheck BundleStarter setup_engine product_program package_folder)
second=$scratch/build
start=$(date +%s%N)
cmake -S "$scratch/src" -B "$second" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
cmake --build "$second" --target "${shipped[@]}" >/dev/null
took=$((($(date +%s%N) - start) / 100000000))
echo "reproduce: the second build of the shipped programs took $((took / 10)).$((took % 10)) s (no compiler cache)"
cmake --build "$first" --target "${shipped[@]}" >/dev/null

bundle() {  # <build dir> <name>: the demo package's bundle by that build's own kit, as <name>/Setup.exe
  mkdir -p "$scratch/$2"
  "$root/cmake/wine-run.sh" "$loader" "$1/kit/PackageCheck.exe" "$1/package" --bundle "$scratch/$2/Setup.exe" >/dev/null
}
bundle "$first" first
bundle "$second" second

status=0
compare() {  # <first file> <second file> <name>
  if cmp -s "$1" "$2"; then
    echo "reproduce: same bytes: $3 ($(stat -c %s "$1") bytes)"
  else
    echo "reproduce: DIFFERENT: $3"
    status=1
  fi
}
for file in package/Application.exe kit/PackageCheck.exe kit/BundleStarter.exe package/Setup/setup.exe \
            package/Setup/payload/program.exe; do
  compare "$first/$file" "$second/$file" "$file"
done
compare "$scratch/first/Setup.exe" "$scratch/second/Setup.exe" "the demo package's bundle"
exit $status
