#!/usr/bin/env bash
# Writes docs/nuvatgif.1 from the --help texts of nuvatgif and its subcommands, so the manual
# never drifts from the tool. usage: scripts/make-manpage.sh [path/to/nuvatgif]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/cli/nuvatgif}
out=$root/docs/nuvatgif.1

# Help text as literal roff: escape backslashes, protect lines starting with . or '.
literal() { sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

{
  echo ".TH NUVATGIF 1 \"$(date -u +%Y-%m-%d)\" \"nuvatgif $("$cli" --version | awk '{print $2}')\" \"User Commands\""
  echo ".SH NAME"
  echo "nuvatgif \\- turn a burst of photos into a looping GIF"
  echo ".SH SYNOPSIS"
  echo ".B nuvatgif"
  echo "COMMAND [OPTIONS] [ARGS]"
  echo ".SH DESCRIPTION"
  echo ".nf"
  "$cli" --help | literal
  echo ".fi"
  echo ".SH COMMANDS"
  for c in $("$cli" --help | awk '/^commands:/{on=1; next} on && NF {print $1} on && !NF {exit}'); do
    echo ".SS $c"
    echo ".nf"
    "$cli" "$c" --help | literal
    echo ".fi"
  done
  echo ".SH FILES"
  echo "The app home: \\fB--home\\fR DIR, else \\fB\$NUVATGIF_HOME\\fR, else \\fB\$XDG_DATA_HOME/nuvatgif\\fR, else"
  echo "\\fB~/.local/share/nuvatgif\\fR. The library is its Documents/gif folder."
  echo ".SH EXIT STATUS"
  echo "0 done, 1 bad input, 2 usage error, 130 interrupted."
} >"$out"
echo "wrote $out"
