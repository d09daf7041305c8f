// fastpath.test.mjs: parse reads its recipients on a path of its own
// (rl_parse_flat: no JSON, the commonest types by number), which stands in
// front of the path parseDetailed and check take. Both must give the same
// recipients, raw and not, on every line of the benchmark's corpus and on
// the shapes the corpus lacks; the case files hold it to the command too.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import assert from "node:assert/strict";

import { recipline, root } from "./package.mjs";

await recipline.ready;

const corpusDir = mkdtempSync(join(tmpdir(), "recipline-corpus-"));
execFileSync("python3", [join(root, "bench/gen_corpus.py"), "--lines", "3000", join(corpusDir, "corpus.txt")]);
const corpus = readFileSync(join(corpusDir, "corpus.txt"), "utf8").split("\n").filter((l) => l);
rmSync(corpusDir, { recursive: true, force: true });

const SHAPES = [
    "", "   ", "a@b c@d", "Mr. Smith <s@host>", "smtp:js@host", "Smtp:js@host", "SMTP:js@host", "NGW:x.y.z",
    "x400:c=US;a=ADMD;p=Org;s=Smith;", "CCMAIL:Jane at HQ", "LNOTES:CN=Ann/O=Org", "MS:NET/PO/JSMITH", "FOO:bar@x",
    "=?utf-8?q?J=C3=BCrgen?= <j@x>", "=?bad <a@b>", "a =? b ?= c <d@e>", "\"é\\\"x\" <é@ü>", "😀 <u@x>",
    "Ann <a@x>, \u0001 <b@y>", "\"a\tb\" <x@h>", "\"\" <x@h>", "<jsmith>",
    // A byte order mark at the head of the first field is part of it.
    "\uFEFFJohn <j@x>", "\uFEFF<j@x>", "\"\uFEFFA\" <j@x>, \uFEFFB <k@y>",
];

test("parse's path gives what parseDetailed's gives, line by line", () => {
    for (const line of [...SHAPES, ...corpus]) {
        for (const raw of [false, true]) {
            assert.deepEqual(recipline.parse(line, { raw }), recipline.parseDetailed(line, { raw }).recipients, `${raw ? "raw " : ""}${JSON.stringify(line)}`);
        }
    }
});

// parse keeps its view of the module's input buffer from one call to the
// next; a line much longer than the last (the buffer moves, the memory
// grows), one much shorter after a huge one (the buffer is given back),
// and the other functions' use of the buffer between must not leave it
// reading a stale one.
test("parse's kept input buffer follows the buffer when it moves", () => {
    const big = Array.from({ length: 40000 }, (_, i) => `Name ${i} <n${i}@host${i % 7}.example>`).join(", ");
    const lines = [...corpus.slice(0, 200), big, ...SHAPES, "é".repeat(300000), ...corpus.slice(200, 400)];
    const expected = lines.map((line) => recipline.parseDetailed(line).recipients);
    const got = lines.map((line) => recipline.parse(line));
    for (let i = 0; i < lines.length; ++i) assert.deepEqual(got[i], expected[i], `line ${i}`);
    for (let i = 0; i < 50; ++i) {
        assert.deepEqual(recipline.parse(corpus[i]), expected[i]);
        assert.equal(recipline.quote("a, b"), recipline.quote("a, b"));
    }
});

// The module looks at a line eight bytes at a time for a zero byte and for
// "=?", the mark of an encoded word: each at every place in the first
// words, and "=?" across two of them.
test("an encoded word is seen wherever it stands in the line", () => {
    for (let k = 0; k < 20; ++k) {
        for (const word of ["=?utf-8?q?J=C3=BCrgen?=", "=?iso-8859-1?b?Sm9obg==?="]) {
            const line = "x".repeat(k) + word + " <j@x>, a=b <c@d>";
            assert.deepEqual(recipline.parse(line), recipline.parseDetailed(line).recipients, line);
        }
    }
});

test("a zero character is refused wherever it stands, and the next line parses", () => {
    const lines = ["\0", "a\0", "\0b@c", "a@b, =?x?= \0", "é\0"];
    for (let k = 0; k < 20; ++k) lines.push("y".repeat(k) + "\0" + "z@host.example.org");
    for (const line of lines) {
        for (const raw of [false, true]) assert.throws(() => recipline.parse(line, { raw }), /zero character/);
        assert.deepEqual(recipline.parse("a@b"), recipline.parseDetailed("a@b").recipients);
    }
});
