#!/usr/bin/env bash
# Makes what the bundle tests run, as a vendor makes a release: the demo package (with the
# unattended switches on) bundled by the checker, signed with a throwaway certificate, the
# signatures checked; and a second bundle of a slightly different package, whose payload the
# tests put into the first. With "mount" it also mounts a small file system to stand for a full
# disk (where the machine allows it); "unmount" takes it away again.
# Usage: make_bundles.sh <wine loader> <build dir> <machine: i386|x86_64> [mount|unmount]
set -euo pipefail
loader=$1
build=$(cd "$2" && pwd)
machine=$3
mode=${4:-}
work=$build/bundle-test
wine() { "$(dirname "$0")/../../cmake/wine-run.sh" "$loader" "$@"; }

if [ "$mode" = unmount ]; then
  mountpoint -q "$work/full-temp" 2>/dev/null && umount "$work/full-temp"
  exit 0
fi

mountpoint -q "$work/full-temp" 2>/dev/null && umount "$work/full-temp"
rm -rf "$work"
mkdir -p "$work"
cp -r "$build/package" "$work/package"
# Setting.ini is UTF-16 LE with a byte-order mark.
python3 - "$work/package/Setting/Setting.ini" <<'PY'
import sys
path = sys.argv[1]
text = open(path, 'rb').read().decode('utf-16')
assert 'unattended_switches=0' in text
text = text.replace('unattended_switches=0', 'unattended_switches=1')
open(path, 'wb').write(text.encode('utf-16'))
PY
# A device the Wine machine has, so that the adapter check passes.
printf 'ROOT\\WINE\\WINEBUS\r\n' >>"$work/package/Setting/HWID.ini"
cp -r "$work/package" "$work/other"
printf 'USB\\VID_0000&PID_0000\r\n' >>"$work/other/Setting/HWID.ini"

wine "$build/kit/PackageCheck.exe" "$work/package" --bundle "$work/Setup-unsigned.exe"
wine "$build/kit/PackageCheck.exe" "$work/other" --bundle "$work/Other.exe" >/dev/null
python3 "$(dirname "$0")/../../tools/check_pe.py" --machine "$machine" --bundle "$work/Setup-unsigned.exe"

# A throwaway code-signing certificate, then the documented signing step and its check.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Throwaway test vendor" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
sign() {  # <in> <out>
  osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -h sha256 -n "KorbiNet Setup" \
    -in "$1" -out "$2" >/dev/null
  osslsigncode verify -CAfile "$work/cert.pem" -in "$2" | grep -q "Signature verification: ok"
  echo "signed and verified: $(basename "$2")"
}
sign "$work/Setup-unsigned.exe" "$work/Setup.exe"
# The signature is all that signing adds: taken off again, the bundle is as the kit wrote it.
osslsigncode remove-signature -in "$work/Setup.exe" -out "$work/unsigned-again.exe" >/dev/null
cmp "$work/unsigned-again.exe" "$work/Setup-unsigned.exe"
rm -f "$work/unsigned-again.exe"
mkdir -p "$work/signed"
for tool in "$build/package/Application.exe" "$build/kit/PackageCheck.exe" "$build/kit/BundleStarter.exe"; do
  sign "$tool" "$work/signed/$(basename "$tool")"
done
# The signature covers the package: a bundle changed after signing fails the check.
cp "$work/Setup.exe" "$work/tampered.exe"
printf '\x01' | dd of="$work/tampered.exe" bs=1 seek=200000 conv=notrunc 2>/dev/null
if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/tampered.exe" >/dev/null 2>&1; then
  echo "a changed bundle still verified" >&2
  exit 1
fi
rm -f "$work/tampered.exe"

if [ "$mode" = mount ]; then
  mkdir -p "$work/full-temp"
  if mount -t tmpfs -o size=512k tmpfs "$work/full-temp" 2>/dev/null; then
    echo "a 512 KiB file system stands for a full disk: $work/full-temp"
  else
    rmdir "$work/full-temp"
    echo "no file system can be mounted here: the full-disk case is skipped"
  fi
fi
