# Sourced by the run and test scripts: a display (Xvfb when there is none) and one persistent
# wineserver for the build tree's prefix, both ended when the calling script exits. Wine runs with
# the loader that scripts/wine-env.sh chose for this machine.
# Usage: source scripts/wine-session.sh <build dir> [prefix dir]   (the prefix: <build>/wine)

wine_session_build=${1:?usage: source wine-session.sh <build dir>}
[ -n "${INSTALLUI_WINE:-}" ] || source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wine_session_prefix=${2:-$wine_session_build/wine}
mkdir -p "$(dirname "$wine_session_prefix")"
export WINEPREFIX="$(cd "$(dirname "$wine_session_prefix")" && pwd)/$(basename "$wine_session_prefix")"
# The prefix is ours for the whole run, its making included: a second run on the same build tree
# waits here rather than sharing its wineserver and its windows. Processes that outlive a step
# (Xvfb, the wineserver) do not inherit the lock.
exec {wine_session_lock}>"$WINEPREFIX.lock"
if ! flock -n "$wine_session_lock"; then
  echo "wine-session: $WINEPREFIX is in use by another run; waiting for it" >&2
  flock "$wine_session_lock"
fi

bash "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$wine_session_build" "$wine_session_prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER="$INSTALLUI_WINE"

wine_session_xvfb=""
if [ -z "${DISPLAY:-}" ] || [ "${INSTALLUI_OWN_DISPLAY:-}" = 1 ]; then
  # Xvfb picks a free display itself and writes its number once it accepts clients, so two runs
  # on one machine never share a display.
  wine_session_fd_file=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$wine_session_fd_file" 2>/dev/null {wine_session_lock}>&- &
  wine_session_xvfb=$!
  wine_session_display=""
  for _ in $(seq 100); do
    wine_session_display=$(head -n 1 "$wine_session_fd_file" | tr -dc 0-9)
    [ -n "$wine_session_display" ] && break
    kill -0 "$wine_session_xvfb" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$wine_session_fd_file"
  if [ -z "$wine_session_display" ] || ! kill -0 "$wine_session_xvfb" 2>/dev/null; then
    echo "wine-session: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$wine_session_display"
fi

# One wineserver for the whole run; its services must not hold our output pipes open.
wineserver -p >/dev/null 2>&1 </dev/null {wine_session_lock}>&- || true  # already running for this prefix is fine
"$INSTALLUI_WINE" cmd /c exit >/dev/null 2>&1 </dev/null {wine_session_lock}>&- || true

wine_session_end() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$wine_session_xvfb" ] && kill "$wine_session_xvfb" 2>/dev/null
  flock -u "$wine_session_lock" 2>/dev/null
  return 0
}
trap wine_session_end EXIT
