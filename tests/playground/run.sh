#!/usr/bin/env bash
# The playground's tests in headless chromium (playground.test.mjs): the
# page assembled from web/playground/ and the package's tarball, the
# test's own npm packages installed from package-lock.json, then node's
# test runner. The screenshots land in build/web/.
#   bash tests/playground/run.sh [PACKAGE.tgz]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ -x "${RECIPLINE_CHROMIUM:-/usr/bin/chromium}" ] || { echo "playground: no chromium at ${RECIPLINE_CHROMIUM:-/usr/bin/chromium}" >&2; exit 1; }
bash "$root/web/playground/assemble.sh" "$root/build/web/playground" "${1:-}"
(cd "$here" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
cd "$here"
RECIPLINE_PLAYGROUND="$root/build/web/playground" RECIPLINE_WEB_OUT="$root/build/web" node --test playground.test.mjs
