#!/usr/bin/env bash
# Makes the Debian package from the build (cpack -G DEB, as the README says)
# and checks it: its Depends filled by dpkg-shlibdeps, a maintainer with an
# address, every file a desktop needs in place, a machine-readable copyright
# file, a changelog of its version, and programs that still run once stripped.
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
maintainer=$(dpkg-deb -f "$deb" Maintainer)
grep -qxE '[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+>' <<<"$maintainer" ||
  fail "the Maintainer is not a name and an address: $maintainer"

contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $NF }')
for file in usr/bin/rpt usr/bin/rptview; do
  grep -qx -- "-rwxr-xr-x ./$file" <<<"$contents" || fail "$file is missing or not executable"
done
for file in usr/share/applications/rptview.desktop usr/share/mime/packages/rptview.xml \
            usr/share/thumbnailers/rptview.thumbnailer usr/share/man/man1/rpt.1.gz \
            usr/share/man/man1/rptview.1.gz usr/share/bash-completion/completions/rpt \
            usr/share/doc/rptview/copyright usr/share/doc/rptview/changelog.Debian.gz; do
  grep -qx -- "-rw-r--r-- ./$file" <<<"$contents" || fail "$file is missing"
done
# Nothing but the programs and their data under /usr.
if grep -v ' \./usr/' <<<"$contents" | grep -q .; then
  fail "files outside /usr: $(grep -v ' \./usr/' <<<"$contents")"
fi

dpkg-deb -x "$deb" "$work/root"
# The copyright file in Debian's machine-readable format: the format's
# header first, then a paragraph for all files naming their holders and
# their licence, its text on the lines after the name.
copyright=$work/root/usr/share/doc/rptview/copyright
head -n 1 "$copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file does not start with the format it is in"
awk -v RS= '/(^|\n)Files: \*\n/ && /\nCopyright: [0-9][0-9][0-9][0-9](-[0-9][0-9][0-9][0-9])? [^\n]+\n/ &&
            /\nLicense: [^ \n]+\n( [^\n]+\n?)+$/ { found = 1 } END { exit !found }' "$copyright" ||
  fail "the copyright file has no paragraph for all files with their holders and licence"
if grep -nvE '^$|^[A-Z][A-Za-z-]*: |^ ' "$copyright"; then
  fail "the copyright file has lines that are neither fields nor their continuations"
fi
# The Debian changelog's latest entry is the package's version, signed by
# its maintainer.
changelog=$(gzip -dc "$work/root/usr/share/doc/rptview/changelog.Debian.gz") ||
  fail "the Debian changelog is not gzip data"
head -n 1 <<<"$changelog" | grep -qx "rptview ($(dpkg-deb -f "$deb" Version)) [a-z-]*; urgency=[a-z]*" ||
  fail "the Debian changelog does not start with the package's version: $(head -n 1 <<<"$changelog")"
grep -qF -- " -- $maintainer  " <<<"$changelog" ||
  fail "the Debian changelog's entry is not signed by the package's maintainer"
for program in rpt rptview; do
  if readelf -S "$work/root/usr/bin/$program" | grep -q '\.debug_info'; then
    fail "$program is not stripped"
  fi
done
"$work/root/usr/bin/rpt" --version | grep -qx "rpt $(dpkg-deb -f "$deb" Version)" ||
  fail "the packaged rpt does not run or has another version"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
