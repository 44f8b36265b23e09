#!/usr/bin/env bash
# Creates the Wine prefix of a build tree once: <build>/wine (or the folder named second), for the
# loader of the chosen Windows build (scripts/wine-env.sh), with no window manager waits
# (Managed=N) and no Mono/Gecko installer prompts.
set -euo pipefail
build=${1:?usage: wine-prefix.sh <build dir> [prefix dir]}
prefix=${2:-$build/wine}
[ -n "${INSTALLUI_WINE:-}" ] || source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER="$INSTALLUI_WINE"
if [ ! -f "$WINEPREFIX/.installui-ready-4" ]; then
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  "$INSTALLUI_WINE" wineboot.exe -u >/dev/null 2>&1 || true
  wineserver -w
  "$INSTALLUI_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # The dialog templates' "System" font with Windows' metrics: 8 pixels of average width, so a
  # dialog unit is 2 pixels across as on Windows and the skin's images fill their controls.
  # Wine's own choice is wider and leaves every button's text off its image.
  "$INSTALLUI_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v System /t REG_SZ /d "Liberation Sans Narrow" /f >/dev/null 2>&1
  # The Chinese face of the settings, as a Chinese Windows has it, drawn with the CJK font we
  # install.
  LC_ALL=C.UTF-8 "$INSTALLUI_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "宋体" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.installui-ready-4"
fi
