#!/usr/bin/env bash
# Every page and prompt of the program at several display scales, in English and Chinese: the
# gallery's screens with their checks (window size, images filling their controls, texts inside
# their controls, at 96 DPI equal to the references), then the change of DPI on each page.
# Screenshots go to <build>/screenshots/dpi<N>/. Runs in a Wine prefix of its own, since the DPI
# is the prefix's (HKCU\Control Panel\Desktop LogPixels, read when the wineserver starts), on a
# display of its own: it can run beside the other Windows tests of the same build.
#   bash scripts/dpi-screens.sh [build dir]       INSTALLUI_DPIS="96 144" picks the scales
set -uo pipefail
build=${1:-build/win}
dpis=${INSTALLUI_DPIS:-96 120 144 192}
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
export INSTALLUI_OWN_DISPLAY=1
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh" "$build" "$build/dpi-prefix"
status=0
# The tests that shoot every page and prompt, with their checks against the references.
screens="Gallery.*:DisplayScale*:Pages.FirstPageOfEachRunMode:Pages.InstallNowChecksTheAdapterThenTheAgreement"
screens+=":Pages.LicenceLinkTicksTheBoxOnlyOnAccept:Pages.ExitPromptAnswers"
for dpi in $dpis; do
  "$INSTALLUI_WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1; wineserver -w
  wineserver -p >/dev/null 2>&1 </dev/null || true
  "$INSTALLUI_WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
  shots="$(cd "$build" && pwd)/screenshots/dpi$dpi"
  rm -rf "$shots" && mkdir -p "$shots"
  for locale in C.UTF-8 zh_CN.UTF-8; do
    echo "== $dpi DPI, $locale"
    log=$(mktemp)
    INSTALLUI_SCREENSHOT_DIR="$shots" INSTALLUI_SCREEN_DPI=$dpi LC_ALL=$locale "$INSTALLUI_WINE" \
      "$build/tests/e2e/e2e_tests.exe" --gtest_filter="${INSTALLUI_DPI_TESTS:-$screens}" >"$log" 2>&1 || status=1
    grep -v '^\[       OK\|^\[ RUN' "$log"
    rm -f "$log"
  done
done
exit $status
