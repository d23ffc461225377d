#!/usr/bin/env bash
# Installs, from Debian 12 packages, whatever the build, the demo, the tests and the lint
# (scripts/lint.sh) need and the machine does not have yet. Safe to run again: packages already
# present are skipped.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/install-deps.sh [--galera | --imagens]

Installs the packages the build, the demo, the tests and scripts/lint.sh need. --galera adds
galera-4, the Galera replication library of the three-node cluster of scripts/galera.sh
(scripts/test.sh --galera). --imagens adds xdotool and imagemagick, with which
scripts/screenshots.sh drives the program and takes the manual's pictures.
TXT
}

galera=0
imagens=0
case ${1:-} in
  "") ;;
  --imagens) imagens=1 ;;
  --galera) galera=1 ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac
(($# <= 1)) || { usage >&2; exit 2; }

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql qt6-webengine-dev qt6-svg-dev qt6-translations-l10n
  libcurl4-openssl-dev libsimpleini-dev libxlsxwriter-dev libgtest-dev
  mariadb-server mariadb-client
  dovecot-pop3d python3-aiosmtpd python3-pyftpdlib
  xvfb xauth fonts-dejavu-core fonts-wine procps poppler-utils
  dpkg-dev desktop-file-utils
  clang-format clang-tidy
)
if ((galera)); then packages+=(galera-4); fi
if ((imagens)); then packages+=(xdotool imagemagick); fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: everything is already installed"
  exit 0
fi

sudo=""
if ((EUID != 0)); then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
# The packages' own services (MariaDB, dovecot) must not start system-wide: the dev stack runs
# private instances. policy-rc.d tells the maintainer scripts not to start anything.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [[ ! -e $policy ]]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  own_policy=1
fi
cleanup() { if ((own_policy)); then $sudo rm -f "$policy"; fi; }
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
