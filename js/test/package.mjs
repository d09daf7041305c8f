// package.mjs: the package the tests use: the folder the build made
// (build/wasm/js/package), or RECIPLINE_PACKAGE, a folder of one.
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const packageDir = resolve(process.env.RECIPLINE_PACKAGE || join(root, "build/wasm/js/package"));
export const recipline = await import(pathToFileURL(join(packageDir, "index.mjs")).href);
