#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks its manual pages: both
# are installed gzipped, groff formats them without a warning, and the page
# of rpt names every command and option that rpt's own help lists, so the
# two cannot drift apart.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "manual pages: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
man1=$prefix/share/man/man1
rpt=$prefix/bin/rpt
version=$("$rpt" --version)

for page in rpt rptview; do
  [ -f "$man1/$page.1.gz" ] || fail "$page.1.gz is not installed in share/man/man1"
  source=$(gzip -dc "$man1/$page.1.gz")
  grep -q "^\.TH .*\"rptview ${version#rpt }\"" <<<"$source" || fail "$page.1 does not carry the version $version"
  for device in ps utf8; do
    warnings=$(groff -man -T"$device" -ww -z <<<"$source" 2>&1) || fail "groff failed on $page.1"
    [ -z "$warnings" ] || fail "groff -T$device warns on $page.1: $warnings"
  done
done

# The page with roff's escaped hyphens made plain.
rpt_page=$(gzip -dc "$man1/rpt.1.gz" | sed 's/\\-/-/g')
commands=$("$rpt" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')
[ -n "$commands" ] || fail "rpt --help lists no commands"

# What the page says of a command: its entry under COMMANDS (".TP", ".B NAME"
# up to the next entry or section), and every subsection that names it.
command_text() {
  awk -v command="$1" -v commands=" $(echo $commands) " '
    { line[NR] = $0 }
    END {
      for (i = 1; i <= NR; i++) {
        if (line[i] ~ /^\.S[HS] /) {
          chunk++; sub_section[chunk] = line[i] ~ /^\.SS/
        } else if (line[i] == ".TP" && line[i + 1] ~ /^\.B [a-z]+$/ &&
                   index(commands, " " substr(line[i + 1], 4) " ")) {
          chunk++; entry[chunk] = substr(line[i + 1], 4)
        }
        text[chunk] = text[chunk] line[i] "\n"
        if (line[i] ~ ("^\\.BR? " command "( |,|$)")) names[chunk] = 1
      }
      for (c = 0; c <= chunk; c++)
        if (entry[c] == command || (sub_section[c] && names[c])) printf "%s", text[c]
    }' <<<"$rpt_page"
}

for command in $commands; do
  text=$(command_text "$command")
  [ -n "$text" ] || fail "rpt.1 has no entry for the command $command (write it in docs/rpt.1)"
  # Every option of the command's help: "  -x, --long VALUE   what it does".
  options=$("$rpt" "$command" --help | sed -n 's/^  \(-[^ ].*\)/\1/p' | sed 's/  .*//' |
    grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z]*' | tr -d ' ,' || true)
  for option in $options; do
    grep -qE -- "(^|[^-A-Za-z])$option([^-A-Za-z]|\$)" <<<"$text" ||
      fail "rpt.1 does not name the option $option under rpt $command (write it in docs/rpt.1)"
  done
done
echo "manual pages: both format cleanly; rpt.1 names every command and option"
