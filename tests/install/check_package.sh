#!/usr/bin/env bash
# Makes the Debian package from the build (cpack -G DEB, as the README says)
# and checks it: its Depends filled by dpkg-shlibdeps, every file a desktop
# needs in place, and programs that still run once stripped.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
packages=("$work"/rptview_*_"$(dpkg --print-architecture)".deb)
[ -f "${packages[0]}" ] || fail "no rptview_VERSION_ARCH.deb was made"
deb=${packages[0]}

[ "$(dpkg-deb -f "$deb" Package)" = rptview ] || fail "the package is not named rptview"
depends=$(dpkg-deb -f "$deb" Depends)
# Versioned library packages are dpkg-shlibdeps' work; the fonts are ours.
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
              libcups2 libpng16-16 fonts-liberation2; do
  grep -qE "(^|, )${needed//+/\\+}( \(>= [^)]+\))?(,|\$)" <<<"$depends" ||
    fail "Depends lacks $needed: $depends"
done
grep -qE 'libqt6gui6 \(>= ' <<<"$depends" || fail "Depends was not made by dpkg-shlibdeps: $depends"

contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $NF }')
for file in usr/bin/rpt usr/bin/rptview; do
  grep -qx -- "-rwxr-xr-x ./$file" <<<"$contents" || fail "$file is missing or not executable"
done
for file in usr/share/applications/rptview.desktop usr/share/mime/packages/rptview.xml \
            usr/share/thumbnailers/rptview.thumbnailer usr/share/man/man1/rpt.1.gz \
            usr/share/man/man1/rptview.1.gz usr/share/bash-completion/completions/rpt; do
  grep -qx -- "-rw-r--r-- ./$file" <<<"$contents" || fail "$file is missing"
done
# Nothing but the programs and their data under /usr.
if grep -v ' \./usr/' <<<"$contents" | grep -q .; then
  fail "files outside /usr: $(grep -v ' \./usr/' <<<"$contents")"
fi

dpkg-deb -x "$deb" "$work/root"
for program in rpt rptview; do
  if readelf -S "$work/root/usr/bin/$program" | grep -q '\.debug_info'; then
    fail "$program is not stripped"
  fi
done
"$work/root/usr/bin/rpt" --version | grep -qx "rpt $(dpkg-deb -f "$deb" Version)" ||
  fail "the packaged rpt does not run or has another version"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
