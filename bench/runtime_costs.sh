#!/bin/bash
# runtime_costs.sh: harness/runtime_costs.cpp built natively and for
# Windows, run natively and under Wine (the bench's own prefix), and the
# nanoseconds per operation of each side by side with their ratio.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=$ROOT/build/bench
mkdir -p "$OUT"
g++ -O2 -std=c++17 -o "$OUT/runtime_costs" "$ROOT/bench/harness/runtime_costs.cpp"
i686-w64-mingw32-g++-posix -O2 -std=c++17 -static -o "$OUT/runtime_costs.exe" "$ROOT/bench/harness/runtime_costs.cpp"
export WINEPREFIX=$OUT/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine "$OUT/runtime_costs.exe" >/dev/null 2>&1 || true  # lays the prefix out first
"$OUT/runtime_costs" > "$OUT/runtime_costs.native"
wine "$OUT/runtime_costs.exe" | tr -d '\r' > "$OUT/runtime_costs.wine"
echo "| operation | native ns | under Wine ns | ratio |"
echo "|---|---:|---:|---:|"
awk 'NR == FNR { wine[$2] = $3; next } { printf "| %s | %.1f | %.1f | %.1f |\n", $2, $3, wine[$2], wine[$2] / ($3 > 0 ? $3 : 1) }' \
    "$OUT/runtime_costs.wine" "$OUT/runtime_costs.native"
