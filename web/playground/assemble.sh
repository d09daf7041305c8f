#!/usr/bin/env bash
# Puts the playground together in one folder that any static server
# serves: the page's own files and the npm package, unpacked from its
# tarball as a user installs it, beside them in recipline/.
#   bash web/playground/assemble.sh [OUT [PACKAGE.tgz]]
# OUT defaults to build/web/playground, the tarball to the one the wasm
# preset builds (build/wasm/recipline-VERSION.tgz). Then, for instance:
#   python3 -m http.server --directory build/web/playground
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build/web/playground}
tarball=${2:-}
if [ -z "$tarball" ]; then
    shopt -s nullglob
    found=("$root"/build/wasm/recipline-*.tgz)
    [ ${#found[@]} -eq 1 ] || {
        echo "assemble: no single build/wasm/recipline-*.tgz; build it (cmake --preset wasm && cmake --build --preset wasm) or name it" >&2
        exit 1
    }
    tarball=${found[0]}
fi
rm -rf "$out"
mkdir -p "$out/recipline"
cp "$here"/index.html "$here"/*.css "$here"/*.js "$here"/*.svg "$out/"
tar -xzf "$tarball" -C "$out/recipline" --strip-components=1
[ -f "$out/recipline/index.mjs" ] || { echo "assemble: $tarball has no index.mjs" >&2; exit 1; }
echo "assemble: $out (package $(basename "$tarball"))"
