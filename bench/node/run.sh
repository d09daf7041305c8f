#!/usr/bin/env bash
# run.sh: the node benchmark (node_bench.mjs) with what it needs: the peers
# from bench/node/package-lock.json (npm ci, when missing) and the npm
# package from the wasm preset (built when missing). Options go to
# node_bench.mjs: --megabytes M (20), --rounds N (5), --package DIR,
# --compare DIR (a second build of the package, timed in the same run).
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ ! -d bench/node/node_modules/nodemailer ]; then
    (cd bench/node && npm ci --no-audit --no-fund >&2)
fi
if [ ! -f build/wasm/js/package/index.mjs ]; then
    cmake --preset wasm >&2 && cmake --build --preset wasm -j "$(nproc)" >&2
fi
exec node bench/node/node_bench.mjs "$@"
