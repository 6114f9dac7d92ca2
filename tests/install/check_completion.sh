#!/usr/bin/env bash
# Installs the build into a scratch prefix, loads the installed bash
# completion for rpt as bash-completion would, and completes command lines
# the way readline asks: COMP_WORDS and COMP_CWORD set, the function called,
# COMPREPLY read.
set -uo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "completion: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
script=$prefix/share/bash-completion/completions/rpt
[ -f "$script" ] || fail "not installed in share/bash-completion/completions"
# shellcheck source=/dev/null
source "$script"
complete -p rpt 2>/dev/null | grep -q -- '-F _rpt rpt$' || fail "rpt's completion is not registered"
export PATH=$prefix/bin:$PATH

folder=$prefix/reports
mkdir -p "$folder/sub dir" && cd "$folder" || fail "no scratch folder"
touch a.rpt B.RPT "my report.rpt" notes.txt

# The candidates for the command line given, the last word being completed,
# sorted and joined by "|".
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _rpt rpt "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | paste -sd'|'
}
# expect "CANDIDATE|..." WORD... : the line's candidates are those, in any order.
expect() {
  local wanted got
  wanted=$(tr '|' '\n' <<<"$1" | sed '/^$/d' | LC_ALL=C sort | paste -sd'|')
  shift
  got=$(complete_line "$@")
  [ "$got" = "$wanted" ] || fail "'$*<TAB>' offers '$got' instead of '$wanted'"
}

commands=$(rpt --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p' | paste -sd'|')
[ -n "$commands" ] || fail "rpt --help lists no commands"
expect "$commands|--help|--version" rpt ""
expect "pdf|print|printers" rpt p

reports="B.RPT|a.rpt|my report.rpt|sub dir"
expect "$reports" rpt pdf ""
expect "$reports" rpt info ""
expect "a.rpt" rpt text -p 2 a
expect "$reports|notes.txt" rpt pdf a.rpt ""
expect "$reports" rpt pdf -o out a.rpt ""
expect "" rpt grep ""
expect "$reports" rpt grep -i total ""

expect "--rulers" rpt render --ru
expect "none|in|cm|hin|vin|hcm|vcm" rpt render --rulers ""
expect "fixed|scaled" rpt render --margin-method ""
expect "sub dir" rpt text -o ""
expect "--jobs|--json" rpt text --j
expect "--page" rpt dump --p
echo "completion: commands, options, their values and report files"
