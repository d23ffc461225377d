#!/usr/bin/env bash
# Builds the Debian package of the client into build/; with --check, also checks it by
# installing it on this machine.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/package.sh [--check]

Installs what is missing, builds into build/ and makes the Debian package
build/servico_<version>-1_<arch>.deb with CPack (version from project() in CMakeLists.txt).
It installs the program in /opt/servico (see docs/deployment.md).

--check  then checks the package: its file list holds the executable, the report layouts,
         the example configuration, the desktop entry, the icon and the launcher; its Depends
         name the MySQL driver, QtWebEngine and libcurl; the desktop entry is valid. It
         installs the package on this machine (dpkg -i, then apt-get -f install for what is
         missing), runs the installed `servico --version` with no display and compares its
         output with the version, and removes the package again when it was not installed
         before. Needs root, or sudo.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"
sudo=""
if ((EUID != 0)); then sudo="sudo"; fi

fail() {
  echo "package: FAILED: $*" >&2
  exit 1
}

build_package() {
  bash "$ROOT/scripts/build.sh"
  rm -f "$BUILD"/servico_*.deb
  (cd "$BUILD" && cpack -G DEB)
  VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
  [[ -n $VERSION ]] || fail "no project version in $BUILD/CMakeCache.txt"
  DEB="$BUILD/servico_${VERSION}-1_$(dpkg --print-architecture).deb"
  [[ -f $DEB ]] || fail "cpack made no $DEB"
  echo "package: built $DEB"
}

check_contents() {
  local listing expected field
  listing=$(dpkg-deb -c "$DEB" | awk '{print $6}')
  echo "package: files in $(basename "$DEB"):"
  dpkg-deb -c "$DEB" | sed 's/^/    /'
  for expected in \
    ./opt/servico/bin/servico \
    ./opt/servico/bin/mensal.rav ./opt/servico/bin/centro.rav ./opt/servico/bin/unidade.rav \
    ./opt/servico/bin/servicos.ini.exemplo \
    ./opt/servico/share/applications/servico.desktop \
    ./opt/servico/share/icons/hicolor/scalable/apps/servico.svg \
    ./usr/bin/servico ./usr/share/applications/servico.desktop; do
    grep -qxF "$expected" <<<"$listing" || fail "$expected is not in the package"
  done
  field=$(dpkg-deb -f "$DEB" Depends)
  echo "package: Depends: $field"
  for expected in libqt6sql6-mysql libqt6webenginewidgets6 libcurl4; do
    grep -qE "(^|, )$expected( |,|$)" <<<"$field" || fail "Depends does not name $expected"
  done
  field=$(dpkg-deb -f "$DEB" Recommends)
  echo "package: Recommends: $field"
  grep -qE "(^|, )fonts-wine( |,|$)" <<<"$field" || fail "Recommends does not name fonts-wine"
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

  entry=/usr/share/applications/servico.desktop
  [[ -f $entry ]] || fail "$entry does not lead to the desktop entry"
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
  grep -qxF 'Name=Autorização de Prestação de Serviços' "$entry" || fail "$entry has another name"
  grep -qxF 'Categories=Office;' "$entry" || fail "$entry is not in the Office category"
  grep -qxF 'Exec="/opt/servico/bin/servico"' "$entry" || fail "$entry does not start /opt/servico/bin/servico"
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
