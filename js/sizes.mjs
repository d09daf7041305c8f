// sizes.mjs: the package's files raw, gzip (level 9) and brotli (quality
// 11), as the README gives them:  node js/sizes.mjs [PACKAGE_DIR]
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const dir = resolve(process.argv[2] || "build/wasm/js/package");
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
console.log("| file | raw | gzip -9 | brotli -q 11 |");
console.log("|---|---:|---:|---:|");
for (const f of ["recipline.wasm", "index.mjs", "index.cjs"]) {
    const bytes = readFileSync(join(dir, f));
    const gz = gzipSync(bytes, { level: 9 }).length;
    const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    console.log(`| ${f} | ${kb(bytes.length)} | ${kb(gz)} | ${kb(br)} |`);
}
