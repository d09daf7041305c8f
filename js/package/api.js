// api.js: the package's functions over the module's plain exports
// (js/src/Binding.cpp). make_package.mjs puts this file, unchanged, into
// both index.mjs and index.cjs, after the module's own JavaScript and
// before the few lines that load the .wasm and export the functions; so it
// holds no import, export or require of its own.
//
// Everything is synchronous once the module is loaded; a module serves one
// caller at a time, as JavaScript runs.

/* eslint-disable no-unused-vars */

const RESULT_CODES = Object.freeze({
    S_OK: 0,
    S_FALSE: 1,
    E_NOTIMPL: 0x80004001,
    E_FAIL: 0x80004005,
    E_OUTOFMEMORY: 0x8007000e,
    E_INVALIDARG: 0x80070057,
    E_UNEXPECTED: 0x8000ffff,
    TYPE_E_BUFFERTOOSMALL: 0x80028016,
});

const STYLES = Object.freeze({ "list-default": 0, "address-first": 1, internet: 2, names: 3 });

const FORMAT_FLAGS = Object.freeze({ exNameOnly: 1, dropDuplicateName: 2, noTypePrefix: 4 });

function codeName(code) {
    for (const [name, value] of Object.entries(RESULT_CODES)) {
        if (value === code) return name;
    }
    return "";
}

function hex(code) {
    return "0x" + code.toString(16).toUpperCase().padStart(8, "0");
}

// A failed call of the library: code is its result code as an unsigned
// number (0x80004005), codeName its name ("E_FAIL"), operation the call
// ("Parse", "Format", "Quote", "Unquote").
class ReciplineError extends Error {
    constructor(operation, code) {
        const name = codeName(code);
        super(`${operation} returned ${name ? name + " (" + hex(code) + ")" : hex(code)}`);
        this.name = "ReciplineError";
        this.operation = operation;
        this.code = code;
        this.codeName = name;
    }
}

function text(value, what) {
    if (typeof value !== "string") throw new TypeError(`recipline: ${what} must be a string`);
    if (value.includes("\0")) throw new TypeError(`recipline: ${what} holds a zero character, which the library cannot take`);
    return value;
}

function optionsOf(options) {
    if (options === undefined || options === null) return {};
    if (typeof options !== "object") throw new TypeError("recipline: options must be an object");
    return options;
}

// The package's functions over the module's exports; the loader calls it
// once the module is instantiated.
function reciplineBind(Module) {
    const encoder = new TextEncoder();
    // A byte order mark that a text begins with is part of the text.
    const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

    // The arguments into the module's input buffer, each ended by a zero.
    function put(texts) {
        let size = 0;
        for (const t of texts) size += t.length * 3 + 1;
        lineHeap = null; // parse's view of the buffer ends here
        const ptr = Module._rl_input(size);
        if (!ptr) throw new ReciplineError("input", RESULT_CODES.E_OUTOFMEMORY);
        const heap = Module.HEAPU8; // after the call: the memory may have grown
        let pos = ptr;
        for (const t of texts) {
            pos += encoder.encodeInto(t, heap.subarray(pos, ptr + size)).written;
            heap[pos++] = 0;
        }
    }

    // parse's line into the input buffer, through a view of the buffer
    // kept between calls: put() ends it, and so does memory that grew. The
    // buffer is asked for at three bytes a character, as much as UTF-8
    // takes, and asked again when a line needs more, or much less of a
    // buffer that grew past a megabyte (rl_input gives such a one back).
    let lineHeap = null;
    let linePtr = 0;
    let lineCap = 0;
    let lineView = null;
    function putLine(t) {
        const need = t.length * 3 + 1;
        if (Module.HEAPU8 !== lineHeap || need > lineCap || (lineCap > 1 << 20 && need < lineCap / 4)) {
            lineHeap = null;
            const ptr = Module._rl_input(need);
            if (!ptr) throw new ReciplineError("input", RESULT_CODES.E_OUTOFMEMORY);
            lineHeap = Module.HEAPU8; // after the call: the memory may have grown
            linePtr = ptr;
            lineCap = need;
            lineView = lineHeap.subarray(ptr, ptr + need - 1);
        }
        const written = encoder.encodeInto(t, lineView).written;
        lineHeap[linePtr + written] = 0;
        return written;
    }

    function result(hr) {
        const ptr = Module._rl_result_data();
        const size = Module._rl_result_size();
        const value = size ? JSON.parse(decoder.decode(Module.HEAPU8.subarray(ptr, ptr + size))) : {};
        if (hr !== 0) throw new ReciplineError(value.operation || "call", hr >>> 0);
        return value;
    }

    function syntaxErrors(output) {
        const texts = [];
        const lead = 'PARSE ERROR: "';
        let pos = 0;
        while ((pos = output.indexOf(lead, pos)) >= 0) {
            const begin = pos + lead.length;
            let end = output.indexOf("\n", begin);
            if (end < 0) end = output.length;
            let stop = end;
            if (stop > begin && output[stop - 1] === "\r") --stop;
            if (stop > begin && output[stop - 1] === '"') --stop;
            texts.push(output.slice(begin, stop));
            pos = end;
        }
        return texts;
    }

    function detailed(value) {
        return {
            recipients: value.recipients,
            output: value.output,
            syntaxErrors: syntaxErrors(value.output),
            notes: value.notes,
        };
    }

    function parseDetailed(line, options) {
        put([text(line, "line")]);
        return detailed(result(Module._rl_parse(optionsOf(options).raw ? 1 : 0, 1)));
    }

    // Code 15, a type written out, is undefined here.
    const TYPE_WORDS = [null, "SMTP", "EX", "X400", "MS", "CCMAIL", "LNOTES", "NGW"];

    // Where rl_parse_flat's answer lies: five numbers (count, result,
    // result's size, flags, ASCII or not) at a fixed place.
    const answer = Module._rl_flat_answer() >> 2;

    // On node, a Buffer over the module's memory reads ASCII as latin1 (the
    // same characters) faster than TextDecoder reads UTF-8; it is made
    // again when the memory has grown, which leaves the old one empty (its
    // memory detached). Elsewhere TextDecoder reads everything.
    const NodeBuffer = typeof Buffer === "function" && typeof Buffer.from === "function" ? Buffer : null;
    let memoryBuffer = null;
    function fieldsText(ptr, size, ascii) {
        if (ascii === 0 || NodeBuffer === null) return decoder.decode(Module.HEAPU8.subarray(ptr, ptr + size));
        if (memoryBuffer === null || memoryBuffer.length === 0) memoryBuffer = NodeBuffer.from(Module.HEAPU8.buffer);
        return memoryBuffer.toString("latin1", ptr, ptr + size);
    }

    // The recipients from rl_parse_flat's fields: one crossing into the
    // module, one decoding of the whole text, each field cut out at its
    // zero; no JSON.
    function parse(line, options) {
        if (typeof line !== "string") text(line, "line");
        const cch = putLine(line);
        const raw = options && options.raw ? 1 : 0;
        // What the library prints while it parses is no part of parse's
        // result; it is dropped before the call.
        if (Module.reciplineOutput.length) Module.reciplineOutput = [];
        const hr = Module._rl_parse_flat(raw, cch);
        if (hr !== 0) {
            if (hr === 2) text(line, "line"); // a zero character: its TypeError
            // S_FALSE: JSON, as rl_parse gives it (encoded words, no UTF-8).
            return result(hr === 1 ? 0 : hr);
        }
        const words = Module.HEAPU32;
        const count = words[answer];
        if (count === 0) return [];
        const heap = Module.HEAPU8;
        const ptr = words[answer + 1];
        const fields = fieldsText(ptr, words[answer + 2], words[answer + 4]);
        const flags = words[answer + 3];
        const out = new Array(count);
        let pos = 0;
        let end = 0;
        for (let i = 0; i < count; ++i) {
            const set = heap[flags + i];
            let name = null;
            let type = TYPE_WORDS[set >> 4];
            let address = null;
            if (set & 1) {
                end = fields.indexOf("\0", pos);
                name = fields.slice(pos, end);
                pos = end + 1;
            }
            if (type === undefined) {
                end = fields.indexOf("\0", pos);
                type = fields.slice(pos, end);
                pos = end + 1;
            }
            if (set & 4) {
                end = fields.indexOf("\0", pos);
                address = fields.slice(pos, end);
                pos = end + 1;
            }
            out[i] = { name, type, address, rawName: name };
        }
        return out;
    }

    function styleOf(style) {
        if (style === undefined) return 2;
        if (typeof style === "string") {
            if (!(style in STYLES)) throw new TypeError(`recipline: no style "${style}"`);
            return STYLES[style];
        }
        if (!Number.isInteger(style)) throw new TypeError("recipline: style must be an integer or a style's name");
        return style | 0;
    }

    function flagsOf(flags) {
        if (flags === undefined) return 0;
        if (typeof flags === "number") {
            if (!Number.isInteger(flags)) throw new TypeError("recipline: flags must be an integer");
            return flags | 0;
        }
        if (typeof flags !== "object" || flags === null) throw new TypeError("recipline: flags must be a number or an object");
        let n = 0;
        for (const [key, on] of Object.entries(flags)) {
            if (!(key in FORMAT_FLAGS)) throw new TypeError(`recipline: no format flag "${key}"`);
            if (on) n |= FORMAT_FLAGS[key];
        }
        return n;
    }

    function field(value, what) {
        if (value === undefined || value === null) return "0";
        return "1" + text(value, what);
    }

    function format(recipientsOrLine, options) {
        const o = optionsOf(options);
        const style = styleOf(o.style);
        const flags = flagsOf(o.flags);
        if (typeof recipientsOrLine === "string") {
            put([text(recipientsOrLine, "line")]);
            return result(Module._rl_format_line(style, flags, o.raw ? 1 : 0)).text;
        }
        if (!recipientsOrLine || typeof recipientsOrLine[Symbol.iterator] !== "function") {
            throw new TypeError("recipline: format takes a line or an iterable of recipients");
        }
        const texts = [];
        let count = 0;
        for (const r of recipientsOrLine) {
            if (Array.isArray(r)) {
                if (r.length !== 3) throw new TypeError("recipline: a recipient as an array is [name, type, address]");
                texts.push(field(r[0], "a name"), field(r[1], "a type"), field(r[2], "an address"));
            } else if (r && typeof r === "object") {
                texts.push(field(r.name, "a name"), field(r.type, "a type"), field(r.address, "an address"));
            } else {
                throw new TypeError("recipline: a recipient is an object {name, type, address} or an array of three");
            }
            ++count;
        }
        put(texts);
        return result(Module._rl_format_list(style, flags, count)).text;
    }

    function quote(line, options) {
        const o = optionsOf(options);
        let separators = o.separators;
        if (typeof separators === "string") separators = [separators];
        const texts = [text(line, "text")];
        if (separators !== undefined && separators !== null) {
            for (const s of separators) texts.push(text(s, "a separator"));
        }
        put(texts);
        const given = separators !== undefined && separators !== null;
        return result(Module._rl_quote(given ? 1 : 0, texts.length - 1, o.ignoreSeparators ? 1 : 0)).text;
    }

    function unquote(field, options) {
        const o = optionsOf(options);
        const comma = o.comma === undefined || o.comma === null ? null : text(o.comma, "comma");
        put([text(field, "text"), comma === null ? "" : comma]);
        return result(Module._rl_unquote(comma === null ? 0 : 1, o.stripType ? 1 : 0)).text;
    }

    function decodeDetailed(value) {
        put([text(value, "text")]);
        return result(Module._rl_decode());
    }

    function decode(value, options) {
        const decoded = decodeDetailed(value);
        if (optionsOf(options).strict && decoded.failures.length) {
            const f = decoded.failures[0];
            const error = new Error(`recipline: the encoded word ${f.word} does not decode: ${f.reason}`);
            error.failures = decoded.failures;
            throw error;
        }
        return decoded.text;
    }

    // Where a finding's evidence stands: in the recipient's name or
    // address, or in the line; start and end count UTF-16 units, as
    // JavaScript strings do, and are null when the text is not found.
    function locate(finding, r, line) {
        const reason = finding.reason;
        const evidence = finding.evidence;
        const before = (mark) => {
            const at = evidence.lastIndexOf(mark);
            return at < 0 ? evidence : evidence.slice(0, at);
        };
        const span = (part, where, needle) => {
            const start = where === null || where === undefined || needle === "" ? -1 : where.indexOf(needle);
            return start < 0 ? { part, start: null, end: null } : { part, start, end: start + needle.length };
        };
        switch (reason) {
        case "name-address":
        case "extra-address":
            return span("name", r.name, evidence);
        case "undecoded-word":
            return span("name", r.name, before(" (read leniently: "));
        case "quoted-local-part":
            return span("address", r.address, r.address || "");
        case "several-at":
        case "encoded-address":
            return span("address", r.address, evidence);
        case "punycode-mixed-script":
        case "punycode-look-alike":
            return span("address", r.address, evidence.slice(0, evidence.indexOf(" = ")));
        case "unicode-look-alike":
            return span("address", r.address, before(" (looks like "));
        case "mixed-script": {
            const word = before(" (");
            const inName = span("name", r.name, word);
            return inName.start !== null ? inName : span("address", r.address, word);
        }
        case "invisible": {
            const m = /^U\+[0-9A-F]+ in the (display name|address) at character (\d+)$/.exec(evidence);
            if (!m) return { part: "name", start: null, end: null };
            const part = m[1] === "address" ? "address" : "name";
            const value = part === "name" ? r.name : r.address;
            let index = 0;
            let n = Number(m[2]) - 1;
            while (n > 0 && value && index < value.length) {
                const c = value.codePointAt(index);
                index += c > 0xffff ? 2 : 1;
                --n;
            }
            const c = value ? value.codePointAt(index) : undefined;
            if (c === undefined) return { part, start: null, end: null };
            return { part, start: index, end: index + (c > 0xffff ? 2 : 1) };
        }
        case "dropped-address":
        default:
            return span("line", line, evidence);
        }
    }

    function findingsOf(value, line) {
        const list = value.recipients;
        return value.findings.map((f) => {
            const r = list[f.recipient] || { name: null, type: null, address: null };
            return Object.assign(
                { recipient: f.recipient, reason: f.reason, evidence: f.evidence },
                locate(f, r, line),
                { name: r.name, type: r.type, address: r.address },
            );
        });
    }

    function check(line, options) {
        put([text(line, "line")]);
        return findingsOf(result(Module._rl_check(optionsOf(options).raw ? 1 : 0)), line);
    }

    function parseHeader(value, options) {
        const o = optionsOf(options);
        let fields = o.fields;
        if (typeof fields === "string") fields = [fields];
        const names = fields === undefined || fields === null ? [] : Array.from(fields, (f) => text(f, "a field name"));
        put([text(value, "text"), names.join(",")]);
        const parsed = result(Module._rl_parse_header(o.raw ? 1 : 0, o.check ? 1 : 0));
        return parsed.fields.map((f) => {
            if (f.recipients === undefined) return { name: f.name, line: f.line, value: f.value ?? null, error: f.error };
            const out = { name: f.name, line: f.line, value: f.value };
            Object.assign(out, detailed(f));
            if (o.check) out.findings = findingsOf(f, f.value);
            return out;
        });
    }

    return { parse, parseDetailed, format, quote, unquote, decode, decodeDetailed, parseHeader, check };
}

// Instantiates the module from its bytes and binds the functions.
function reciplineInstantiate(factory, wasmBinary) {
    const config = {
        wasmBinary,
        reciplineOutput: [],
        // What the library prints: kept for the call that caused it.
        stdout: (byte) => {
            if (byte !== null && byte !== undefined) config.reciplineOutput.push(byte & 0xff);
        },
        stderr: () => {},
        print: () => {},
        printErr: () => {},
    };
    return factory(config).then((Module) => reciplineBind(Module));
}
