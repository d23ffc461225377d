#!/usr/bin/env bash
# Builds the Debian package of the client into build/; with --check, also checks it by
# installing it on this machine.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/package.sh [--check]

Installs what is missing, builds the program into a build tree of its own, build/pacote
(SERVICO_PACOTE_BUILD names another), and makes the Debian package
build/servico_<version>-1_<arch>.deb with CPack (version from project() in CMakeLists.txt;
with SERVICO_PACOTE_BUILD set, the package stays in that folder). It installs the program in
/opt/servico (see docs/deployment.md).

The package holds no password: every SERVICO_*_SENHA cache variable of
cmake/Deployment.cmake is set empty in its build tree, whatever that tree's cache held, so a
site gives the passwords in servicos.ini. Other SERVICO_* settings of the package are that
tree's own: set them with `cmake -S . -B build/pacote -DSERVICO_SMTP_HOST=...` before running
this script. The demo and test build (build/, scripts/build.sh) keeps the defaults.

--check  then checks the package: its file list holds the executable, the print view's
         module beside it, the report layouts, the example configuration, the desktop
         entry, the icon, the launcher and the manual's index (/usr/share/doc/servico/manual); its Depends name the MySQL driver, QtWebEngine,
         libcurl and libxlsxwriter; no file of it holds any of the demonstration passwords (the defaults
         of cmake/Deployment.cmake), in 8-bit or 16-bit text. It installs the package on
         this machine (dpkg -i, then apt-get -f install for what is missing), checks the
         installed program for the passwords again, runs the installed `servico --version`
         with no display and compares its output with the version, checks that the desktop
         entry is valid, and removes the package again when it was not installed before.
         Needs root, or sudo.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"
PACOTE_BUILD=${SERVICO_PACOTE_BUILD:-$BUILD/pacote}
DEPLOYMENT_CMAKE="$ROOT/cmake/Deployment.cmake"
sudo=""
if ((EUID != 0)); then sudo="sudo"; fi

fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

# The password cache variables of cmake/Deployment.cmake, one name a line.
password_variables() {
  sed -n 's/^set(\(SERVICO_[A-Z0-9_]*_SENHA\) .*/\1/p' "$DEPLOYMENT_CMAKE"
}

# Their defaults there, the demonstration passwords that the dev stack and the tests use: one
# "NAME<tab>password" a line.
demo_passwords() {
  sed -n 's/^set(\(SERVICO_[A-Z0-9_]*_SENHA\) "\([^"]*\)".*/\1\t\2/p' "$DEPLOYMENT_CMAKE" | grep -vP '\t$' || true
}

build_package() {
  local variable
  local -a empty_passwords=()
  bash "$ROOT/scripts/install-deps.sh"
  while read -r variable; do
    empty_passwords+=("-D$variable=")
  done < <(password_variables)
  ((${#empty_passwords[@]} > 0)) || fail "no SERVICO_*_SENHA variable in $DEPLOYMENT_CMAKE"
  # Only the program: no tests or benchmarks, and CPack does not build them either.
  cmake -S "$ROOT" -B "$PACOTE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${empty_passwords[@]}"
  cmake --build "$PACOTE_BUILD" -j"$(nproc)" --target servico
  rm -f "$PACOTE_BUILD"/servico_*.deb
  (cd "$PACOTE_BUILD" && cpack -G DEB)
  VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$PACOTE_BUILD/CMakeCache.txt")
  [[ -n $VERSION ]] || fail "no project version in $PACOTE_BUILD/CMakeCache.txt"
  DEB="$PACOTE_BUILD/servico_${VERSION}-1_$(dpkg --print-architecture).deb"
  [[ -f $DEB ]] || fail "cpack made no $DEB"
  if [[ -z ${SERVICO_PACOTE_BUILD:-} ]]; then
    rm -f "$BUILD"/servico_*.deb
    cp "$DEB" "$BUILD/"
    DEB="$BUILD/$(basename "$DEB")"
  fi
  echo "package: built $DEB"
}

# Fails when a file under $1 (a file or a folder) holds a demonstration password, as 8-bit
# (UTF-8, Latin-1) or as 16-bit (UTF-16LE) text. The passwords themselves are not printed.
check_no_passwords() {
  local where=$1 name password file text found=0
  local -A passwords=()
  while IFS=$'\t' read -r name password; do
    passwords[$name]=$password
  done < <(demo_passwords)
  ((${#passwords[@]} > 0)) || fail "no demonstration password found in $DEPLOYMENT_CMAKE"
  while IFS= read -r -d '' file; do
    # Read whole first: with pipefail, `strings | grep -q` fails when grep stops early.
    text=$(strings -a -n 4 "$file"; strings -a -n 4 -e l "$file")
    for name in "${!passwords[@]}"; do
      if grep -qF -- "${passwords[$name]}" <<<"$text"; then
        echo "package: $file holds the default of $name" >&2
        found=1
      fi
    done
  done < <(find "$where" -type f -print0)
  ((found == 0)) || fail "a demonstration password is in $where"
  echo "package: no demonstration password (${!passwords[*]}) in $where"
}

check_contents() {
  local listing expected field
  listing=$(dpkg-deb -c "$DEB" | awk '{print $6}')
  echo "package: files in $(basename "$DEB"):"
  dpkg-deb -c "$DEB" | sed 's/^/    /'
  for expected in \
    ./opt/servico/bin/servico ./opt/servico/bin/servico_impressao.so \
    ./opt/servico/bin/mensal.rav ./opt/servico/bin/centro.rav ./opt/servico/bin/unidade.rav \
    ./opt/servico/bin/servicos.ini.exemplo \
    ./opt/servico/share/applications/servico.desktop \
    ./opt/servico/share/icons/hicolor/scalable/apps/servico.svg \
    ./usr/bin/servico ./usr/share/applications/servico.desktop \
    ./usr/share/doc/servico/manual/index.html ./usr/share/doc/servico/manual/mensagens.html; do
    grep -qxF "$expected" <<<"$listing" || fail "$expected is not in the package"
  done
  field=$(dpkg-deb -f "$DEB" Depends)
  echo "package: Depends: $field"
  for expected in libqt6sql6-mysql libqt6webenginewidgets6 libcurl4 libxlsxwriter4; do
    grep -qE "(^|, )$expected( |,|$)" <<<"$field" || fail "Depends does not name $expected"
  done
  field=$(dpkg-deb -f "$DEB" Recommends)
  echo "package: Recommends: $field"
  for expected in fonts-wine qt6-translations-l10n; do
    grep -qE "(^|, )$expected( |,|$)" <<<"$field" || fail "Recommends does not name $expected"
  done

  local contents status=0
  contents=$(mktemp -d)
  dpkg-deb -x "$DEB" "$contents"
  (check_no_passwords "$contents") || status=$?
  rm -rf -- "$contents"
  ((status == 0)) || exit "$status"
}

install_package() {
  export DEBIAN_FRONTEND=noninteractive
  WAS_INSTALLED=0
  if [[ $(dpkg-query -W -f='${Status}' servico 2>/dev/null || true) == "install ok installed" ]]; then
    WAS_INSTALLED=1
  fi
  trap remove_package EXIT
  trap 'exit 130' INT TERM
  echo "package: dpkg -i $(basename "$DEB")"
  if ! $sudo dpkg -i "$DEB"; then
    echo "package: dpkg -i left dependencies missing; apt-get -f install"
    $sudo apt-get -f install -y -qq --no-install-recommends
  fi
  [[ $(dpkg-query -W -f='${Status} ${Version}' servico) == "install ok installed ${VERSION}-1" ]] ||
    fail "servico ${VERSION}-1 is not installed: $(dpkg-query -W -f='${Status} ${Version}' servico 2>&1)"
}

check_installed() {
  local program output entry
  # --version needs no display: run it where none can be reached.
  for program in servico /opt/servico/bin/servico; do
    output=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version) ||
      fail "$program --version failed"
    echo "package: $program --version: $output"
    [[ $output == "servico $VERSION" ]] || fail "$program --version printed \"$output\", not \"servico $VERSION\""
  done
  [[ $(command -v servico) == /usr/bin/servico ]] || fail "servico is not /usr/bin/servico on PATH"
  check_no_passwords /opt/servico/bin/servico

  entry=/usr/share/applications/servico.desktop
  [[ -f $entry ]] || fail "$entry does not lead to the desktop entry"
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
  grep -qxF 'Name=Autorização de Prestação de Serviços' "$entry" || fail "$entry has another name"
  grep -qxF 'Categories=Office;' "$entry" || fail "$entry is not in the Office category"
  grep -qxE 'Exec=env MALLOC_MMAP_THRESHOLD_=[0-9]+ "/opt/servico/bin/servico"' "$entry" ||
    fail "$entry does not start /opt/servico/bin/servico with the allocator's setting"
  grep -qE '^export MALLOC_MMAP_THRESHOLD_$' /usr/bin/servico || fail "/usr/bin/servico does not set the allocator"
  grep -qxF 'Path=/opt/servico/bin' "$entry" || fail "$entry does not start in /opt/servico/bin"
  [[ -f $(sed -n 's/^Icon=//p' "$entry") ]] || fail "the icon named by $entry is missing"
  echo "package: installed and checked"
}

# shellcheck disable=SC2317 # called by the EXIT trap
remove_package() {
  if ((WAS_INSTALLED)); then
    echo "package: servico was installed before the check; it stays installed"
  else
    echo "package: removing the package the check installed"
    $sudo dpkg -r servico >/dev/null || echo "package: could not remove servico" >&2
  fi
}

main() {
  local check=0
  case ${1:-} in
    -h | --help) usage; exit 0 ;;
    --check) check=1 ;;
    "") ;;
    *) usage >&2; exit 2 ;;
  esac
  cd "$ROOT"
  build_package
  if ((check)); then
    check_contents
    install_package
    check_installed
  fi
}

main "$@"
