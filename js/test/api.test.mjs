// api.test.mjs: the package's surface: the values each function gives, its
// options, what it refuses, the library's failures as ReciplineError with
// their codes, the library's output kept apart call by call, the buffers
// past their first size, the charsets compiled in, and the places of the
// check's findings.
import { test } from "node:test";
import assert from "node:assert/strict";

import { recipline } from "./package.mjs";

await recipline.ready;
const { parse, parseDetailed, format, quote, unquote, decode, decodeDetailed, parseHeader, check, ReciplineError, resultCodes } =
    recipline;

const R = (name, type, address, rawName = name) => ({ name, type, address, rawName });

test("parse gives plain objects, null for a property not set", () => {
    const cases = [
        ["John Smith <jsmith@host>, bob@host", [R("John Smith", "SMTP", "jsmith@host"), R(null, "SMTP", "bob@host")]],
        ['"Smith, John" <js@host>', [R("Smith, John", "SMTP", "js@host")]],
        ["EX:/o=Org/ou=Site/cn=Recipients/cn=js", [R(null, "EX", "/o=Org/ou=Site/cn=Recipients/cn=js")]],
        ["X400:c=US;a=ADMD;p=Org;s=Smith;", [R(null, "X400", "c=US;a=ADMD;p=Org;s=Smith;")]],
        ["#jsmith at hq", [R("at hq", "CCMAIL", "#jsmith")]],
        ["John Smith", [R("John Smith", null, null)]],
        ["", []],
        ["   ", [R(null, null, null)]],
        ["a@b c@d", [R("(c@d)", "SMTP", "a@b")]],
        ["=?UTF-8?B?SsO8cmdlbg==?= <j@x>", [R("Jürgen", "SMTP", "j@x", "=?UTF-8?B?SsO8cmdlbg==?=")]],
        ["Ünïcödé 😀 <u@x>", [R("Ünïcödé 😀", "SMTP", "u@x")]],
    ];
    for (const [line, want] of cases) assert.deepEqual(parse(line), want, line);
    // raw: the words as the library gives them, nothing decoded.
    assert.deepEqual(parse("=?UTF-8?B?SsO8cmdlbg==?= <j@x>", { raw: true }), [
        R("?UTF-8?B?SsO8cmdlbg?", "SMTP", "j@x"), // the library's own reading of = and ?
    ]);
});

test("what the library prints belongs to the call that printed it", () => {
    const first = parseDetailed("a@b c@d");
    assert.equal(first.output, '\nPARSE ERROR: "c@d"\n');
    assert.deepEqual(first.syntaxErrors, ["c@d"]);
    assert.equal(parseDetailed("a@b").output, "");
    // A dot the scanner echoes, which ends no line.
    const echoed = parseDetailed("Mr. Smith <s@host>");
    assert.deepEqual(echoed.recipients, [R("Mr Smith", "SMTP", "s@host")]);
    assert.equal(echoed.output, ".");
    assert.equal(parseDetailed("b@c").output, "");
    assert.deepEqual(parseDetailed("=?x-unknown?q?a?= <a@b>").notes.length, 1);
});

test("format writes a line back, or recipients, in each style and with the flags", () => {
    const list = [
        { name: "Jane Doe", type: "SMTP", address: "jane@corp" },
        { type: "SMTP", address: "bob@corp" },
        ["Doe, John", "EX", "/o=Org/cn=jdoe"],
    ];
    assert.equal(format(list, { style: 1 }), 'jane@corp (Jane Doe)\nbob@corp\n/o=Org/cn=jdoe "(Doe, John)"');
    assert.equal(format(list), 'Jane Doe <jane@corp>, bob@corp, "Doe, John" <EX:/o=Org/cn=jdoe>');
    assert.equal(format(list, { style: "internet", flags: { exNameOnly: true } }), 'Jane Doe <jane@corp>, bob@corp, "Doe, John"');
    assert.equal(format(list, { style: 3 }), 'Jane Doe, bob@corp, "Doe, John"');
    assert.equal(format(list, { flags: 4 }), 'Jane Doe <jane@corp>, bob@corp, "Doe, John" </o=Org/cn=jdoe>');
    assert.equal(format([{ name: "x@h", type: "SMTP", address: "X@H" }], { flags: { dropDuplicateName: true } }), "X@H");
    assert.equal(format([]), "");
    // A line keeps its encoded words as written.
    assert.equal(format("=?UTF-8?B?SsO8cmdlbg==?= <j@x>, b@y", { style: 1 }), "j@x (=?UTF-8?B?SsO8cmdlbg==?=)\nb@y");
    assert.equal(format(parse("John Smith <jsmith@host>, bob@host")), "John Smith <jsmith@host>, bob@host");
});

test("a failed call is a ReciplineError with the library's code", () => {
    const cases = [
        [() => format([{ type: "SMTP" }]), "Format", "E_UNEXPECTED"],
        [() => format([{ name: "a", address: "a@b" }], { style: 7 }), "Format", "E_INVALIDARG"],
        [() => quote(""), "Quote", "E_FAIL"],
    ];
    for (const [call, operation, name] of cases) {
        assert.throws(call, (e) => {
            assert.ok(e instanceof ReciplineError);
            assert.equal(e.operation, operation);
            assert.equal(e.codeName, name);
            assert.equal(e.code, resultCodes[name]);
            assert.match(e.message, new RegExp(`^${operation} returned ${name} \\(0x[0-9A-F]{8}\\)$`));
            return true;
        });
    }
});

test("what is no text is refused before the library sees it", () => {
    for (const bad of [null, undefined, 42, {}, "a\0b"]) {
        assert.throws(() => parse(bad), TypeError);
        assert.throws(() => quote(bad), TypeError);
        assert.throws(() => unquote(bad), TypeError);
        assert.throws(() => check(bad), TypeError);
    }
    assert.throws(() => format([{ name: 42 }]), TypeError);
    assert.throws(() => format([["a", "b"]]), TypeError);
    assert.throws(() => format([7]), TypeError);
    assert.throws(() => format(42), TypeError);
    assert.throws(() => format([], { style: "fancy" }), TypeError);
    assert.throws(() => format([], { flags: { bold: true } }), TypeError);
});

test("quote and unquote take the command's options", () => {
    assert.equal(quote("Lee, Ann <first.last@host>"), 'Lee, Ann <"first.last"@host>');
    assert.equal(quote("u@host;; v@host", { separators: ";;" }), "u@host, v@host");
    assert.equal(quote("u@host;; v@host", { separators: [";;", "|"] }), "u@host, v@host");
    assert.equal(quote("a b, c d", { ignoreSeparators: true }), 'a b", c" d');
    assert.equal(unquote('"Last, First" <addr>'), "Last, First <addr>");
    assert.equal(unquote('"a,b",c', { comma: ";" }), "a,b;c");
    assert.equal(unquote("a,b,c", { comma: "" }), "abc");
    assert.equal(unquote("SMTP:addr", { stripType: true }), "addr");
    assert.equal(unquote('""'), "");
});

test("texts past the first buffer's size", () => {
    const names = Array.from({ length: 2000 }, (_, i) => `Name${i}`);
    const line = names.map((n, i) => `${n} <u${i}@host>`).join(", ");
    const recipients = parse(line);
    assert.deepEqual(recipients.map((r) => r.name), names);
    assert.deepEqual(parse(format(recipients)), recipients);
    assert.equal(unquote('"' + "x".repeat(100000) + '"'), "x".repeat(100000));
    assert.equal(parse("é".repeat(50000) + " <a@b>")[0].name, "é".repeat(50000));
});

test("decode: the single-byte charsets are compiled in, the multi-byte ones are not", () => {
    const cases = [
        ["=?ISO-8859-1?Q?Andr=E9?=", "André"],
        ["=?iso-8859-2?q?=B1?=", "ą"],
        ["=?ISO-8859-5?B?sA==?=", "А"],
        ["=?ISO-8859-7?Q?=E1?=", "α"],
        ["=?iso-8859-15?q?=A4?=", "€"],
        ["=?ISO-8859-16?Q?=AA?=", "Ș"],
        ["=?windows-1251?Q?=C0?=", "А"],
        ["=?cp1252?Q?=80?=", "€"],
        ["=?windows-1255?Q?=E0?=", "א"],
        ["=?KOI8-R?Q?=E1?=", "А"],
        ["=?koi8-u?q?=A4?=", "є"],
        ["=?us-ascii?q?plain?=", "plain"],
        ["=?utf-8?q?J=C3=BCrgen?= =?utf-8?q?_M?=", "Jürgen M"],
    ];
    for (const [word, want] of cases) assert.equal(decode(word), want, word);
    // Bytes a set does not define leave the word as written.
    assert.equal(decode("=?windows-1252?Q?=81?="), "=?windows-1252?Q?=81?=");
    for (const word of ["=?Shift_JIS?B?gqA=?=", "=?GB2312?B?xOO6ww==?=", "=?EUC-KR?B?x9HB2w==?=", "=?ISO-2022-JP?B?GyRCJCIbKEI=?="]) {
        const d = decodeDetailed(word);
        assert.equal(d.text, word);
        assert.equal(d.failures.length, 1);
        assert.match(d.failures[0].reason, /unknown charset/);
        assert.throws(() => decode(word, { strict: true }), /does not decode/);
    }
});

test("parseHeader reads fields alone as parse --header does, and a message's address fields", () => {
    const fields = parseHeader('To: Ann <a@x>,\r\n  bob@y\r\nSubject: hi =?utf-8?q?J=C3=BCrgen?=\nnot a field');
    assert.deepEqual(
        fields.map((f) => [f.name, f.line, f.error ?? f.recipients.map((r) => r.name ?? r.address)]),
        [["To", 1, ["Ann", "bob@y"]], ["Subject", 3, ["hi Jürgen"]], ["", 4, "not a header field (NAME: value)"]],
    );
    const message = "From: =?ISO-8859-1?Q?Andr=E9?= <a@x>\nSubject: s\nCc: c@d,\n\te@f\n\nTo: body@line\n";
    assert.deepEqual(
        parseHeader(message).map((f) => [f.name, f.recipients.map((r) => r.name ?? r.address)]),
        [["From", ["André"]], ["Cc", ["c@d", "e@f"]]],
    );
    assert.deepEqual(parseHeader(message, { fields: "subject" }).map((f) => f.value), ["s"]);
    const checked = parseHeader('From: "bob@bank.com" <evil@x.com>\n\nbody', { check: true });
    assert.deepEqual(checked[0].findings.map((f) => f.reason), ["name-address"]);
});

test("check says which recipient and which part a finding is about, and where", () => {
    const at = (line) =>
        check(line).map((f) => {
            const text = f.part === "name" ? f.name : f.part === "address" ? f.address : line;
            return [f.recipient, f.reason, f.part, f.start === null ? null : text.slice(f.start, f.end)];
        });
    assert.deepEqual(at('Ann <a@x>, "bob@bank.com" <evil@x.com>'), [[1, "name-address", "name", "bob@bank.com"]]);
    assert.deepEqual(at("Bob <b@x>, Eve <eve\u202e@x.com>"), [[1, "invisible", "address", "\u202e"]]);
    assert.deepEqual(at("Pa\u200bypal 😀x\u200b <p@x>"), [
        [0, "invisible", "name", "\u200b"],
        [0, "invisible", "name", "\u200b"],
    ]);
    assert.deepEqual(at("Ann <ann@xn--80ak6aa92e.com>"), [[0, "punycode-look-alike", "address", "xn--80ak6aa92e"]]);
    assert.deepEqual(at("Support p\u0430ypal <p@x>"), [[0, "mixed-script", "name", "p\u0430ypal"]]);
    assert.deepEqual(at("a@b@c"), [[0, "several-at", "address", "a@b@c"]]);
    assert.deepEqual(at("alice@x.org(<bob@y.org>"), [[0, "dropped-address", "line", "bob@y.org"]]);
    assert.deepEqual(at("Ann <a@x>"), []);
    // The second invisible character's place is its own, past a
    // character of two UTF-16 units.
    const spans = check("Pa\u200bypal 😀x\u200b <p@x>").map((f) => [f.start, f.end]);
    assert.deepEqual(spans, [[2, 3], [11, 12]]);
});
