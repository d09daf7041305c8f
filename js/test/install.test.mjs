// install.test.mjs: the tarball the build made (build/wasm/recipline-*.tgz,
// or RECIPLINE_TARBALL) installed with npm into an empty folder with no
// network, then used as its README says: import and require, the types
// beside them, and the first example's two recipients.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import assert from "node:assert/strict";

import { root } from "./package.mjs";

function tarball() {
    if (process.env.RECIPLINE_TARBALL) return process.env.RECIPLINE_TARBALL;
    const dir = join(root, "build/wasm");
    const found = existsSync(dir) ? readdirSync(dir).filter((f) => /^recipline-.*\.tgz$/.test(f)) : [];
    return found.length === 1 ? join(dir, found[0]) : null;
}

const tgz = tarball();

test("the tarball installs offline into an empty folder and works from import and require", { skip: !tgz && "no tarball" }, () => {
    const dir = mkdtempSync(join(tmpdir(), "recipline-install-"));
    try {
        const env = { ...process.env, npm_config_cache: join(dir, ".npm"), npm_config_update_notifier: "false" };
        execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", "--silent", tgz], { cwd: dir, env, stdio: "pipe" });
        const run = (args) => execFileSync("node", args, { cwd: dir, encoding: "utf8" });
        const want = "[{\"name\":\"John Smith\",\"type\":\"SMTP\",\"address\":\"jsmith@host\",\"rawName\":\"John Smith\"}," +
            "{\"name\":null,\"type\":\"SMTP\",\"address\":\"bob@host\",\"rawName\":null}]\n";
        const line = "'John Smith <jsmith@host>, bob@host'";
        assert.equal(run(["-e", `import('recipline').then(async r => { await r.ready; console.log(JSON.stringify(r.parse(${line}))) })`]), want);
        assert.equal(run(["-e", `const r = require('recipline'); r.ready.then(() => console.log(JSON.stringify(r.parse(${line}))))`]), want);
        assert.equal(run(["-e", `const r = require('recipline').default; r.ready.then(() => console.log(JSON.stringify(r.parse(${line}))))`]), want);
        writeFileSync(join(dir, "default.mjs"), `import recipline from "recipline";\nawait recipline.ready;\nconsole.log(recipline.format(${line}, { style: 1 }));\n`);
        assert.equal(run(["default.mjs"]), "jsmith@host (John Smith)\nbob@host\n");
        // parse is put in place once the module is loaded: a name taken
        // before and after, the default's and the module's all parse.
        writeFileSync(join(dir, "parse.mjs"), `import recipline, * as r from "recipline";\nconst early = r.parse;\n` +
            `await r.ready;\nfor (const f of [early, r.parse, recipline.parse]) console.log(JSON.stringify(f(${line})));\n`);
        assert.equal(run(["parse.mjs"]), want.repeat(3));
        assert.equal(run(["-e", `const r = require('recipline'); const early = r.parse; r.ready.then(() => { for (const f of [early, r.parse, r.default.parse]) console.log(JSON.stringify(f(${line}))) })`]), want.repeat(3));
        // Called before the module is loaded, a function says so.
        assert.match(run(["-e", "const r = require('recipline'); try { r.parse('a@b') } catch (e) { console.log(e.message) }"]), /await ready/);
        for (const f of ["index.mjs", "index.cjs", "index.d.ts", "index.d.cts", "recipline.wasm", "README.md", "package.json"]) {
            assert.ok(existsSync(join(dir, "node_modules/recipline", f)), f);
        }
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});
