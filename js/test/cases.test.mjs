// cases.test.mjs: the command's case files (tests/cli/*.cases) fed to the
// native command and to the package, input by input: parse, format,
// quote, unquote, check and parse --header must give the same recipients,
// lines and findings. The command is RECIPLINE_COMMAND, or the native
// build's (build/native/recipline); the web suite builds it.
//
// Left out, and counted: inputs that are no UTF-8 (a JavaScript string
// cannot carry them), and encoded words in the Chinese, Japanese and
// Korean charsets, which the module does not convert (api.test.mjs holds
// what it does with them instead).
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import assert from "node:assert/strict";

import { recipline, root } from "./package.mjs";

const command = process.env.RECIPLINE_COMMAND || join(root, "build/native/recipline");
const casesDir = join(root, "tests/cli");
const FILES = ["parse", "format", "quote", "unquote", "check", "encoded", "manual", "headers", "unicode.linux"];
const MULTI_BYTE = /=\?(gb2312|gbk|gb18030|big5|big-5|shift_jis|shift-jis|sjis|euc-jp|eucjp|iso-2022-jp|euc-kr|euckr|cs[a-z0-9]*(jis|kr|gb|big5)[a-z0-9]*)(\*[^?]*)?\?/i;

// The cases of one file: each "$ ARGS" with its standard input lines.
function readCases(file) {
    const cases = [];
    let current = null;
    const lines = readFileSync(file, "utf8").split("\n");
    for (let i = 0; i < lines.length; ++i) {
        const line = lines[i];
        if (line.startsWith("$ ")) {
            current = { args: line.slice(2), line: i + 1, stdin: [], stdinKind: "lines" };
            cases.push(current);
        } else if (current && (line === "<" || line.startsWith("< "))) {
            current.stdin.push(line.slice(2));
        } else if (current && line.startsWith("<e ")) {
            current.stdin.push(spawnSync("bash", ["-c", 'printf "%b" "$1"', "-", line.slice(3)]).stdout.toString("latin1"));
        } else if (current && (line.startsWith("<@") || line === "<|")) {
            current.stdinKind = "other";
        }
    }
    return cases;
}

// The words of a case's arguments, as the shell reads them: bytes, kept
// as latin1 strings until they are known to be UTF-8.
function words(args) {
    const out = execFileSync("bash", ["-c", `printf '%s\\0' ${args}`]);
    const list = [];
    let start = 0;
    for (let i = 0; i < out.length; ++i) {
        if (out[i] === 0) {
            list.push(out.subarray(start, i));
            start = i + 1;
        }
    }
    return list;
}

const utf8 = new TextDecoder("utf-8", { fatal: true });
function asText(bytes) {
    try {
        return utf8.decode(bytes);
    } catch {
        return null;
    }
}

// The options each command takes here, and what they become for the package.
const COMMANDS = {
    parse: { flags: ["--json", "--raw", "--quiet", "--strict", "--header", "--unique"], values: ["--output"] },
    check: { flags: ["--json", "--raw", "--quiet", "--header", "--unique"], values: ["--output"] },
    format: { flags: ["--raw", "--quiet"], values: ["--style", "--flags"] },
    quote: { flags: ["--ignore-separators", "--quiet"], values: ["--sep"] },
    unquote: { flags: ["--strip-type", "--quiet"], values: ["--comma"] },
};

// One case as a command, its options and its inputs; null when it is not
// one this test can give both (other options, other input forms).
function invocation(kase) {
    const argv = words(kase.args).map((b) => b.toString("latin1"));
    const name = argv.shift();
    const shape = COMMANDS[name];
    if (!shape) return null;
    const options = {};
    const inputs = [];
    let onlyInputs = false;
    for (let i = 0; i < argv.length; ++i) {
        const a = argv[i];
        if (!onlyInputs && a === "--") {
            onlyInputs = true;
        } else if (!onlyInputs && shape.flags.includes(a)) {
            options[a] = true;
        } else if (!onlyInputs && shape.values.includes(a) && i + 1 < argv.length) {
            (options[a] ||= []).push(argv[++i]);
        } else if (!onlyInputs && a.startsWith("-") && a !== "-") {
            return null;
        } else {
            inputs.push(a);
        }
    }
    if (inputs.length === 0) {
        if (kase.stdinKind !== "lines" || kase.stdin.length === 0 || options["--header"]) return null;
        // Standard input line by line, a "\r" before the line end dropped.
        for (const l of kase.stdin) inputs.push(l.endsWith("\r") ? l.slice(0, -1) : l);
    }
    if (inputs.includes("-")) return null;
    if (name === "format" && options["--style"] && !/^[123]$/.test(options["--style"].at(-1))) return null;
    return { name, options, inputs };
}

function runCommand(name, options, input) {
    const args = [name];
    for (const [k, v] of Object.entries(options)) {
        // The output form and its options change how the records look,
        // never what they hold: the command writes JSON here.
        if (["--quiet", "--strict", "--json", "--output", "--unique"].includes(k)) continue;
        if (v === true) args.push(k);
        else for (const x of v) args.push(k, x);
    }
    if (name === "parse" || name === "check") args.push("--json");
    args.push("--quiet", "--", Buffer.from(input, "latin1"));
    const r = spawnSync(command, args.map((a) => (typeof a === "string" ? Buffer.from(a, "latin1") : a)), {
        cwd: casesDir,
        env: { ...process.env, LC_ALL: "C.UTF-8" },
    });
    return { stdout: r.stdout.toString("utf8"), stderr: r.stderr.toString("utf8"), status: r.status };
}

const fromCommand = (r) => ({
    name: r.display_name ?? null,
    type: r.address_type ?? null,
    address: r.address ?? null,
});
const fromPackage = (r) => ({ name: r.name, type: r.type, address: r.address });

function compare(name, options, text, native) {
    const raw = !!options["--raw"];
    const lastOf = (key) => options[key] && options[key].at(-1);
    if (name === "parse" && options["--header"]) {
        // Each field of the text, or each line that is none, in order.
        const want = native.stdout.trim().split("\n").filter((l) => l).map((l) => JSON.parse(l));
        const fields = recipline.parseHeader(text, { raw });
        assert.equal(fields.length, want.length);
        want.forEach((w, i) => {
            if (w.error !== undefined) {
                assert.equal(fields[i].error, w.error);
                assert.equal(fields[i].line, w.line);
            } else {
                assert.equal(fields[i].name, w.field);
                assert.deepEqual(fields[i].recipients.map(fromPackage), w.recipients.map(fromCommand));
            }
        });
    } else if (name === "parse") {
        const want = JSON.parse(native.stdout.trim());
        const got = recipline.parse(text, { raw });
        assert.deepEqual(got.map(fromPackage), want.recipients.map(fromCommand));
        // parse's own path stands in front of parseDetailed's.
        assert.deepEqual(got, recipline.parseDetailed(text, { raw }).recipients);
    } else if (name === "check") {
        const want = JSON.parse(native.stdout.trim());
        const got = recipline.check(text, { raw });
        assert.deepEqual(
            got.map((f) => ({ recipient: f.recipient, reason: f.reason, evidence: f.evidence, ...fromPackage(f) })),
            want.findings.map((f) => ({ recipient: f.recipient, reason: f.reason, evidence: f.evidence, ...fromCommand(f) })),
        );
        for (const f of got) {
            if (f.start === null) continue;
            const where = f.part === "name" ? f.name : f.part === "address" ? f.address : text;
            assert.ok(f.end > f.start && f.end <= where.length, `span of ${f.reason} inside its ${f.part}`);
        }
    } else {
        const expected = native.stdout.endsWith("\n") ? native.stdout.slice(0, -1) : native.stdout;
        let got;
        try {
            if (name === "format") {
                const style = Number(lastOf("--style") || 2);
                got = recipline.format(text, { style, flags: Number(lastOf("--flags") || 0), raw });
            } else if (name === "quote") {
                got = recipline.quote(text, { separators: options["--sep"], ignoreSeparators: !!options["--ignore-separators"] });
            } else {
                got = recipline.unquote(text, { comma: lastOf("--comma") ?? null, stripType: !!options["--strip-type"] });
            }
        } catch (e) {
            // The command leaves an empty line for an input that failed,
            // and says why on standard error, with the same code.
            assert.ok(e instanceof recipline.ReciplineError, String(e));
            assert.equal(expected, "");
            assert.match(native.stderr, new RegExp(e.codeName || "0x"));
            return;
        }
        assert.equal(got, expected);
    }
}

test("the command's case files give the same results through the package", { skip: !existsSync(command) && `no command at ${command}` }, async (t) => {
    await recipline.ready;
    const counts = { compared: 0, notUtf8: 0, multiByte: 0, zero: 0 };
    for (const base of FILES) {
        const file = join(casesDir, `${base}.cases`);
        await t.test(`${base}.cases`, () => {
            for (const kase of readCases(file)) {
                const call = invocation(kase);
                if (!call) continue;
                for (const input of call.inputs) {
                    const text = asText(Buffer.from(input, "latin1"));
                    if (text === null) {
                        ++counts.notUtf8;
                        continue;
                    }
                    if (text.includes("\0")) {
                        // The command passes the text before the zero on
                        // (and says so); the package refuses such a text.
                        assert.throws(() => recipline.parse(text), TypeError);
                        ++counts.zero;
                        continue;
                    }
                    if (MULTI_BYTE.test(text)) {
                        ++counts.multiByte;
                        continue;
                    }
                    const native = runCommand(call.name, call.options, input);
                    try {
                        compare(call.name, call.options, text, native);
                    } catch (e) {
                        e.message = `${base}.cases:${kase.line}: ${call.name} ${JSON.stringify(text)}: ${e.message}`;
                        throw e;
                    }
                    ++counts.compared;
                }
            }
        });
    }
    t.diagnostic(`compared ${counts.compared} inputs; left out ${counts.notUtf8} that are no UTF-8, ` +
        `${counts.multiByte} with encoded words in the multi-byte charsets, ${counts.zero} holding a zero`);
    assert.ok(counts.compared > 150, `only ${counts.compared} inputs compared`);
});

