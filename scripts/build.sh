#!/usr/bin/env bash
# Installs what is missing, configures and builds into build/. Arguments are build targets
# (default: everything). With CI set (and not "false"), warnings are errors (SERVICO_WERROR).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
bash scripts/install-deps.sh
# In CI (CI set, as .ci/run is run) a warning fails the build.
werror=OFF
if [[ -n ${CI:-} && ${CI:-} != false ]]; then werror=ON; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERVICO_WERROR="$werror"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
