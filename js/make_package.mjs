// make_package.mjs: the npm package's folder and tarball, from the module
// emscripten built and the files of package/:
//   node js/make_package.mjs --glue recipline_wasm.js --wasm recipline_wasm.wasm
//        --version 0.1.0 --out DIR [--pack TARBALL_DIR --npm NPM]
// DIR receives index.mjs (ES module: node and browsers), index.cjs
// (CommonJS), their type declarations, recipline.wasm, package.json and
// the README; with --pack, `npm pack` writes recipline-<version>.tgz into
// TARBALL_DIR. Both index files are the module's JavaScript, api.js, and a
// loader of their own, so the two share every line of the API.
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = join(dirname(fileURLToPath(import.meta.url)), "package");
const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const need of ["glue", "wasm", "version", "out"]) {
    if (!args[need]) throw new Error(`make_package: --${need} is missing`);
}

const glue = readFileSync(args.glue, "utf8")
    // The module's own export lines: the loaders export what they need.
    .replace(/\nif \(typeof exports === 'object' && typeof module === 'object'\)[\s\S]*$/, "\n");
const api = readFileSync(join(here, "api.js"), "utf8");
const names = ["parse", "parseDetailed", "format", "quote", "unquote", "decode", "decodeDetailed", "parseHeader", "check"];

const shared = `let bound = null;
function loaded() {
    if (bound === null) throw new Error("recipline: the module is not loaded yet; await ready first");
    return bound;
}
// parse, the one called line by line, is the API's own function once the
// module is loaded (the loaders put it in place of this one, which only
// says that it is not).
let parse = function parse(line, options) { return loaded().parse(line, options); };
${names.filter((n) => n !== "parse").map((n) => `function ${n}(...args) { return loaded().${n}(...args); }`).join("\n")}
`;

const esm = `// recipline ${args.version}: ES module (node and browsers). Generated; do not edit.
${glue}
${api}
${shared}
async function wasmBytes() {
    const url = new URL("./recipline.wasm", import.meta.url);
    if (typeof process === "object" && process.versions && process.versions.node && url.protocol === "file:") {
        const { readFile } = await import("node:fs/promises");
        return readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok) throw new Error(\`recipline: \${url} answered \${response.status}\`);
    return new Uint8Array(await response.arrayBuffer());
}
export const ready = wasmBytes()
    .then((bytes) => reciplineInstantiate(createReciplineModule, bytes))
    .then((api) => {
        bound = api;
        parse = api.parse; // the export is live
        defaultExport.parse = api.parse;
    });
export const version = ${JSON.stringify(args.version)};
export { ${names.join(", ")}, ReciplineError, RESULT_CODES as resultCodes, STYLES as styles, FORMAT_FLAGS as formatFlags };
const defaultExport = { ready, version, ${names.join(", ")}, ReciplineError, resultCodes: RESULT_CODES, styles: STYLES, formatFlags: FORMAT_FLAGS };
export default defaultExport;
`;

const cjs = `// recipline ${args.version}: CommonJS. Generated; do not edit.
"use strict";
${glue}
${api}
${shared}
const ready = Promise.resolve()
    .then(() => require("fs").readFileSync(require("path").join(__dirname, "recipline.wasm")))
    .then((bytes) => reciplineInstantiate(createReciplineModule, bytes))
    .then((api) => {
        bound = api;
        parse = api.parse;
        module.exports.parse = api.parse;
    });
module.exports = { ready, version: ${JSON.stringify(args.version)}, ${names.join(", ")}, ReciplineError,
    resultCodes: RESULT_CODES, styles: STYLES, formatFlags: FORMAT_FLAGS };
// As the declarations have it: the functions, and the same as default.
module.exports.default = module.exports;
`;

const pkg = JSON.parse(readFileSync(join(here, "package.json"), "utf8"));
pkg.version = args.version;

rmSync(args.out, { recursive: true, force: true });
mkdirSync(args.out, { recursive: true });
writeFileSync(join(args.out, "index.mjs"), esm);
writeFileSync(join(args.out, "index.cjs"), cjs);
copyFileSync(join(here, "index.d.ts"), join(args.out, "index.d.ts"));
copyFileSync(join(here, "index.d.ts"), join(args.out, "index.d.cts"));
copyFileSync(join(here, "README.md"), join(args.out, "README.md"));
copyFileSync(args.wasm, join(args.out, "recipline.wasm"));
writeFileSync(join(args.out, "package.json"), JSON.stringify(pkg, null, 2) + "\n");

if (args.pack) {
    mkdirSync(args.pack, { recursive: true });
    execFileSync(args.npm || "npm", ["pack", "--silent", "--pack-destination", args.pack], {
        cwd: args.out,
        stdio: ["ignore", "ignore", "inherit"],
        env: { ...process.env, npm_config_offline: "true", npm_config_update_notifier: "false", npm_config_fund: "false" },
    });
}
