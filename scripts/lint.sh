#!/usr/bin/env bash
# Checks the formatting (clang-format, .clang-format) and runs the static checks (clang-tidy,
# .clang-tidy) on C++ files of src/, tests/ and bench/. Fails when a file is not formatted or a
# check reports anything.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/lint.sh [OPTIONS] FILE...
       bash scripts/lint.sh [OPTIONS] --changed [BASE]
       bash scripts/lint.sh [OPTIONS] --all

Which files:
  FILE...          the files named (.h and .cpp)
  --changed [BASE] the .h and .cpp files of src/, tests/ and bench/ that differ, in the work
                   tree, from where this branch left BASE (default main): git merge-base
  --all            every .h and .cpp file of src/, tests/ and bench/
Options:
  --format-only    only clang-format --dry-run --Werror
  --tidy-only      only clang-tidy
  -p DIR           the build tree whose compile_commands.json clang-tidy reads (default build;
                   configured first when it has none)
  -j N             clang-tidy processes at a time (default 2)

clang-tidy reads the .cpp files; a header is checked through the .cpp file of the same name
(and through every file that includes it, with --all). The findings are printed file by file,
then counted by check. Exits with 1 when a file is not formatted or clang-tidy found anything,
2 on a usage error.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

mode="" base=main build=build jobs=2 format=1 tidy=1
files=()
while (($#)); do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --all) mode=all; shift ;;
    --changed)
      mode=changed; shift
      if (($#)) && [[ $1 != -* ]]; then base=$1; shift; fi ;;
    --format-only) tidy=0; shift ;;
    --tidy-only) format=0; shift ;;
    -p) build=${2:?-p needs a directory}; shift 2 ;;
    -j) jobs=${2:?-j needs a number}; shift 2 ;;
    -*) usage >&2; exit 2 ;;
    *) files+=("$1"); shift ;;
  esac
done

sources() { grep -E '^(src|tests|bench)/.*\.(h|cpp)$' || true; }
case $mode in
  all) mapfile -t files < <(git ls-files -- src tests bench | sources) ;;
  changed)
    fork=$(git merge-base "$base" HEAD)
    mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$fork"; git ls-files --others --exclude-standard; } |
                         sort -u | sources) ;;
  *) ((${#files[@]})) || { usage >&2; exit 2; } ;;
esac
if ((${#files[@]} == 0)); then
  echo "lint: no C++ file to check"
  exit 0
fi

status=0

if ((format)); then
  echo "lint: clang-format on ${#files[@]} file(s)"
  unformatted=0
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" || unformatted=$((unformatted + 1))
  done
  if ((unformatted)); then
    echo "lint: $unformatted file(s) not formatted (clang-format -i FILE formats one)"
    status=1
  fi
fi

if ((tidy)); then
  if [[ ! -f $build/compile_commands.json ]]; then
    cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  fi
  # The .cpp files clang-tidy reads: those named, and for a header the .cpp beside it, when the
  # build compiles them (bench/ is built on demand only).
  units=()
  for f in "${files[@]}"; do
    case $f in
      *.cpp) unit=$f ;;
      *.h) unit=${f%.h}.cpp ;;
      *) continue ;;
    esac
    if grep -qF "\"file\": \"$ROOT/$unit\"" "$build/compile_commands.json"; then
      units+=("$unit")
    elif [[ $f == *.cpp ]]; then
      echo "lint: $f is not in $build/compile_commands.json; clang-tidy skips it"
    fi
  done
  mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | grep . || true)
  if ((${#units[@]})); then
    echo "lint: clang-tidy on ${#units[@]} file(s), $jobs at a time"
    out=$(mktemp -d)
    trap 'rm -rf -- "$out"' EXIT
    # One output file per unit, printed whole, so that parallel runs do not mix their lines.
    printf '%s\0' "${units[@]}" |
      xargs -0 -P "$jobs" -I{} sh -c \
        'clang-tidy -p "$1" --quiet "$2" > "$3/$(printf %s "$2" | tr / _).log" 2>&1 || true' \
        sh "$build" {} "$out"
    cat "$out"/*.log | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true
    # A finding in a header shows once per unit that includes it: count each place once.
    findings=$(cat "$out"/*.log | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' | sort -u || true)
    if [[ -n $findings ]]; then
      echo "lint: clang-tidy findings by check:"
      sed -E 's/.*\[([^]]+)\]$/\1/' <<<"$findings" | sort | uniq -c | sort -rn
      echo "lint: $(wc -l <<<"$findings") clang-tidy finding(s)"
      status=1
    else
      echo "lint: clang-tidy found nothing"
    fi
  fi
fi

exit "$status"
