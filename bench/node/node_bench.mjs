// node_bench.mjs: recipline's parse through the npm package (the
// WebAssembly module) against the npm address parsers, on node, in one
// interleaved run over the benchmark's corpora (gen_corpus.py): every round
// runs every parser once, in the same order, on the mixed corpus and then on
// the plain one. Nothing here is a test; no figure is asserted.
//
//   node bench/node/node_bench.mjs [--megabytes M] [--rounds N] [--package DIR] [--compare DIR]
//
// --compare times a second build of the package (its folder, such as a copy
// of build/wasm/js/package from before a change) in the same run, as
// "recipline-compare", right after recipline.
//
// bench/node/run.sh installs the peers (npm ci) and builds the package first.
// Each parser reads JavaScript strings: the corpus is decoded before the
// clock starts, as a mail program decodes a header once. Recipients are
// counted with the members of groups one by one. On the plain corpus,
// where every parser reads the same recipients, each peer's count must be
// recipline's; a peer that counts otherwise is named and the run fails.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, "../..");
const args = { megabytes: "20", rounds: "5", package: join(root, "build/wasm/js/package") };
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const megabytes = Number(args.megabytes);
const rounds = Number(args.rounds);

const require = createRequire(join(here, "package.json"));
const nodemailer = require("nodemailer/lib/addressparser");
const addressparser = require("addressparser");
const emailAddresses = require("email-addresses");
const recipline = await import(pathToFileURL(join(resolve(args.package), "index.mjs")).href);
await recipline.ready;
const compared = args.compare ? await import(pathToFileURL(join(resolve(args.compare), "index.mjs")).href) : null;
if (compared) await compared.ready;

function corpus(plain) {
    const dir = join(root, "bench/corpus");
    mkdirSync(dir, { recursive: true });
    const file = join(dir, `${plain ? "plain" : "large"}-${megabytes}MB.txt`);
    if (!existsSync(file)) {
        execFileSync("python3", [join(root, "bench/gen_corpus.py"), ...(plain ? ["--plain"] : []), "--megabytes", String(megabytes), file]);
    }
    const lines = readFileSync(file, "utf8").split("\n");
    if (lines.length && lines[lines.length - 1] === "") lines.pop();
    let bytes = 0;
    for (const l of lines) bytes += Buffer.byteLength(l, "utf8");
    return { name: plain ? "plain" : "mixed", lines, bytes };
}

// Both addressparsers give [{name, address} | {name, group: [...]}].
function countGroups(list) {
    let n = 0;
    for (const a of list) n += a.group ? countGroups(a.group) : 1;
    return n;
}

const PARSERS = [
    { name: "recipline", version: recipline.version, run: (l) => recipline.parse(l).length },
    ...(compared ? [{ name: "recipline-compare", version: compared.version, run: (l) => compared.parse(l).length }] : []),
    { name: "nodemailer", version: require("nodemailer/package.json").version, run: (l) => countGroups(nodemailer(l)) },
    { name: "addressparser", version: require("addressparser/package.json").version, run: (l) => countGroups(addressparser(l)) },
    {
        // null for a line it does not take as an RFC 5322 address list.
        name: "email-addresses",
        version: require("email-addresses/package.json").version,
        run: (l) => {
            const list = emailAddresses.parseAddressList(l);
            if (!list) return 0;
            let n = 0;
            for (const a of list) n += a.type === "group" ? a.addresses.length : 1;
            return n;
        },
    },
];

function timeOne(parser, c) {
    const run = parser.run;
    const t0 = process.hrtime.bigint();
    let n = 0;
    for (const l of c.lines) n += run(l);
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    return { n, seconds };
}

const corpora = [corpus(false), corpus(true)];
const results = new Map(); // "corpus parser" -> {n, seconds[]}
for (let round = 0; round < rounds; ++round) {
    for (const c of corpora) {
        for (const p of PARSERS) {
            const { n, seconds } = timeOne(p, c);
            const key = `${c.name} ${p.name}`;
            if (!results.has(key)) results.set(key, { n, seconds: [] });
            const r = results.get(key);
            if (r.n !== n) throw new Error(`${p.name} counted ${r.n} and then ${n} recipients on the ${c.name} corpus`);
            r.seconds.push(seconds);
            console.log(`BENCH ${p.name}${c.name === "plain" ? "-plain" : ""} ${c.bytes} ${c.lines.length} ${n} ${seconds.toFixed(6)} round=${round + 1}`);
        }
    }
}

const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
let mismatch = false;
console.log("");
console.log(`node ${process.version}; ${rounds} rounds, interleaved; median of the rounds`);
for (const c of corpora) {
    console.log("");
    console.log(`${c.name} corpus: ${c.lines.length} lines, ${c.bytes} bytes`);
    console.log("");
    console.log("| parser | version | MB/s | recipients | x nodemailer | recipline x it |");
    console.log("|---|---|---:|---:|---:|---:|");
    const base = median(results.get(`${c.name} nodemailer`).seconds);
    const ours = results.get(`${c.name} recipline`);
    for (const p of PARSERS) {
        const r = results.get(`${c.name} ${p.name}`);
        const m = median(r.seconds);
        let count = String(r.n);
        if (c.name === "plain" && r.n !== ours.n) {
            count += ` (recipline ${ours.n})`;
            mismatch = true;
        }
        console.log(`| ${p.name} | ${p.version} | ${(c.bytes / 1e6 / m).toFixed(1)} | ${count} | ${(base / m).toFixed(2)} | ${(m / median(ours.seconds)).toFixed(2)} |`);
    }
}
if (mismatch) {
    console.error("node_bench: a peer counts other recipients than recipline on the plain corpus (above)");
    process.exit(1);
}
