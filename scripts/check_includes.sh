#!/usr/bin/env bash
# Checks that every #include of src/ follows the direction in which the folders may depend on
# one another (see src/CMakeLists.txt): prints each line that goes against it and fails when
# one is not in the allowed list.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/check_includes.sh [--allow FILE]

Reads every .h and .cpp file under src/ and reports, as "file:line: #include ...  (why)", each
quoted #include of a file of another folder that the folder may not use:
  platform/                   nothing of data/, main/, app/ or a feature folder
  data/                       nothing of main/, app/ or a feature folder
  a feature folder            nothing of main/, app/ or another feature folder
  (authorization, details, help, printing, reports, update)
  main/                       nothing of app/
The lines listed in the allowed list (default scripts/check_includes.allow: "file included",
e.g. "src/details/x.h authorization/y.h", # starts a comment) are reported as allowed and do
not fail the check; an entry that matches no line any more is named, so it can go.
Exits with 1 when a line that is not allowed was found.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
allow="$ROOT/scripts/check_includes.allow"
case ${1:-} in
  "") ;;
  --allow) allow=${2:?--allow needs a file}; shift 2 ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac
(($# == 0)) || { usage >&2; exit 2; }

cd "$ROOT"
[[ -f $allow ]] || allow=/dev/null

mapfile -d '' files < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
awk -v allowfile="$allow" '
    BEGIN {
      features["authorization"]; features["details"]; features["printing"]
      features["reports"]; features["update"]; features["help"]
      while ((getline line < allowfile) > 0) {
        sub(/#.*/, "", line)
        n = split(line, f, /[ \t]+/)
        key = ""
        for (i = 1; i <= n; i++) if (f[i] != "") key = key (key == "" ? "" : " ") f[i]
        if (key != "") { allowed[key] = 1; used[key] = 0 }
      }
      bad = 0; ok = 0
    }
    # Whether a file of folder "from" may include one of folder "to".
    function forbidden(from, to) {
      if (from == to || to == "platform") return 0
      if (from == "platform") return 1
      if (from == "data" || from in features) return to == "main" || to == "app" || to in features
      if (from == "main") return to == "app"
      return 0
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      inc = $0
      sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      if (index(inc, "/") == 0) next
      split(FILENAME, p, "/"); from = p[2]
      split(inc, q, "/"); to = q[1]
      if (!forbidden(from, to)) next
      key = FILENAME " " inc
      text = FILENAME ":" FNR ": " $0 "  (" from "/ may not include " to "/)"
      if (key in allowed) { used[key] = 1; ok++; print "allowed: " text }
      else { bad++; print text }
    }
    END {
      for (key in used) if (!used[key]) print "check_includes: allowed but not found any more: " key > "/dev/stderr"
      if (bad) printf "check_includes: %d include(s) against the direction of the folders\n", bad > "/dev/stderr"
      else printf "check_includes: no include against the direction of the folders (%d allowed)\n", ok > "/dev/stderr"
      exit bad ? 1 : 0
    }' "${files[@]}"
