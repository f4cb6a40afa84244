#!/usr/bin/env bash
# Writes the bash completion of a program from its --help texts, so the completion never drifts
# from the commands: its subcommands (the "commands:" list), each command's options and
# subcommands ("subcommands:" list), and what an option's value is (a capitalised word after it:
# a folder for DIR, a file for FILE/OUT..., the listed numbers for 160|220).
#   usage: scripts/make-completion.sh PROGRAM NAME > completion-file
# NAME is the command the completion is for (nuvatgif, nuvatgif-app).
set -euo pipefail
program=${1:?usage: $0 PROGRAM NAME}
name=${2:?usage: $0 PROGRAM NAME}
fn=_$(tr -c 'A-Za-z0-9\n' _ <<<"$name")

# From a help text on stdin: lines "kind word [value]": "option --x", "dir --x", "file --x",
# "choice --x 160 220", "sub word", "command word".
scan() {
  awk '
    function value_kind(v) {
      if (v ~ /DIR/) return "dir"
      if (v ~ /FILE|OUT|DEST|PATH/) return "file"
      if (v ~ /^[0-9]+(\|[0-9]+)+$/) return "choice"
      return "value"
    }
    /^[a-z]+:$/ { section = $1; next }
    /^[[:space:]]*$/ { section = ""; next }
    (section == "commands:" || section == "subcommands:") && /^  [a-z]/ {
      print (section == "commands:" ? "command" : "sub"), $1
    }
    {
      # Values are read only where options are described: option lines and subcommand lines
      # (a usage line "[--json] FILE" says nothing about --json).
      described = ($0 ~ /^[[:space:]]+-/) || section == "subcommands:"
      pending = ""
      for (i = 1; i <= NF; ++i) {
        w = $i; gsub(/^[[(]+|[])]+$/, "", w)
        alias = (w ~ /,$/); sub(/,$/, "", w)
        if (w !~ /^--?[A-Za-z][A-Za-z0-9-]*$/) continue
        if (alias) { pending = pending " " w; continue }
        v = $(i + 1); gsub(/^<|>$|]+$/, "", v)
        kind = "option"; extra = ""
        if (described && i < NF && v ~ /^[A-Z0-9][A-Z0-9_|,x]*([.][a-z]+)?$/) {
          kind = value_kind(v)
          if (kind == "choice") { extra = v; gsub(/\|/, " ", extra) }
        }
        n = split(pending " " w, names, " ")
        for (k = 1; k <= n; ++k) if (names[k] != "") print kind, names[k], extra
        pending = ""
      }
    }'
}

# The body of one "case" branch (or of the whole function for a program without commands).
branch() {
  local facts=$1
  local words dirs files values subs choices
  words=$(awk '$1 != "command" && $1 != "sub" {print $2}' <<<"$facts" | sort -u | tr '\n' ' ')
  dirs=$(awk '$1 == "dir" {print $2}' <<<"$facts" | sort -u | tr '\n' ' ')
  files=$(awk '$1 == "file" {print $2}' <<<"$facts" | sort -u | tr '\n' ' ')
  values=$(awk '$1 == "value" {print $2}' <<<"$facts" | sort -u | tr '\n' ' ')
  subs=$(awk '$1 == "sub" {print $2}' <<<"$facts" | sort -u | tr '\n' ' ')
  echo "            words='${words% }' dirs=' ${dirs}' files=' ${files}' values=' ${values}' subs='${subs% }'"
  choices=$(awk '$1 == "choice" {o = $2; $1 = ""; $2 = ""; sub(/^ +/, ""); print o "|" $0}' <<<"$facts" | sort -u)
  [ -n "$choices" ] || return 0
  echo "            case \$prev in"
  while IFS='|' read -r opt list; do
    echo "                $opt) COMPREPLY=(\$(compgen -W '$list' -- \"\$cur\")); return ;;"
  done <<<"$choices"
  echo "            esac"
}

top=$("$program" --help | scan)
commands=$(awk '$1 == "command" {print $2}' <<<"$top" | tr '\n' ' ')

cat <<HEAD
# bash completion for $name, written by scripts/make-completion.sh from its --help texts.
# Whether a word of \$subs stands between word \$1 and the one being completed.
${fn}_has_sub() {
    local i
    for ((i = \$1; i < COMP_CWORD; ++i)); do
        case " \$subs " in *" \${COMP_WORDS[i]} "*) return 0 ;; esac
    done
    return 1
}
$fn() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD - 1]}
    local words dirs files values subs first=1
    COMPREPLY=()
HEAD
if [ -n "$commands" ]; then
  echo "    if [ \"\$COMP_CWORD\" -eq 1 ]; then"
  echo "        COMPREPLY=(\$(compgen -W '$(awk '$1 != "command" {print $2}' <<<"$top" | sort -u | tr '\n' ' ')${commands% }' -- \"\$cur\"))"
  echo "        return"
  echo "    fi"
  echo "    first=2"
  echo "    case \${COMP_WORDS[1]} in"
  for c in $commands; do
    echo "        $c)"
    branch "$("$program" "$c" --help | scan)"
    echo "            ;;"
  done
  echo "        *) return ;;"
  echo "    esac"
else
  branch "$top" | sed 's/^        //'
fi
cat <<TAIL
    case "\$dirs" in *" \$prev "*) COMPREPLY=(\$(compgen -d -- "\$cur")); return ;; esac
    case "\$files" in *" \$prev "*) COMPREPLY=(\$(compgen -f -- "\$cur")); return ;; esac
    case "\$values" in *" \$prev "*) return ;; esac
    if [[ \$cur == -* ]]; then
        COMPREPLY=(\$(compgen -W "\$words" -- "\$cur"))
    elif [ -n "\$subs" ] && ! ${fn}_has_sub "\$first"; then
        COMPREPLY=(\$(compgen -W "\$subs" -- "\$cur"))
    else
        COMPREPLY=(\$(compgen -f -- "\$cur"))
    fi
}
complete -o filenames -F $fn $name
TAIL
