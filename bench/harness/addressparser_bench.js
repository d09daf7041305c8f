// addressparser_bench.js: nodemailer's addressparser over every line of a
// corpus; recipients are counted with the members of groups one by one.
//
//   node addressparser_bench.js CORPUS
'use strict';
const fs = require('fs');
const path = require('path');
const addressparser = require(path.join(__dirname, '..', 'node_modules', 'nodemailer', 'lib', 'addressparser'));

function count(list) {
    let n = 0;
    for (const a of list) n += a.group ? count(a.group) : 1;
    return n;
}

const file = process.argv[2];
if (!file) {
    console.error('usage: node addressparser_bench.js CORPUS');
    process.exit(2);
}
// The corpus is UTF-8; the parser works on JavaScript strings, so decoding
// happens before the clock starts, as a mail program decodes a header once.
const lines = fs.readFileSync(file, 'utf8').split('\n');
if (lines.length && lines[lines.length - 1] === '') lines.pop();
let bytes = 0;
for (const l of lines) bytes += Buffer.byteLength(l, 'utf8');

const t0 = process.hrtime.bigint();
let n = 0;
for (const l of lines) n += count(addressparser(l));
const t1 = process.hrtime.bigint();
console.log(`BENCH addressparser ${bytes} ${lines.length} ${n} ${(Number(t1 - t0) / 1e9).toFixed(6)}`);
