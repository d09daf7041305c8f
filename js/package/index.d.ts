// recipline: recipient lines of mail in WebAssembly. Every function is
// synchronous once `ready` has resolved; called before, it throws.

/** Resolves once the module is loaded; rejects when it cannot be. */
export const ready: Promise<void>;
/** The package's version, "0.1.0". */
export const version: string;

/** One recipient; null for a property the library did not set. */
export interface Recipient {
    /** The display name, its encoded words decoded (unless `raw`). */
    name: string | null;
    /** The address type: "SMTP", "EX", "X400", "MS", "CCMAIL", "LNOTES", "NGW", or as written ("smtp"). */
    type: string | null;
    address: string | null;
    /** The display name as written in the line, encoded words and all; null when there is no name. */
    rawName: string | null;
}

/** A recipient given to `format`: an object, or [name, type, address]; null or undefined for a property not set. */
export type RecipientInput =
    | { name?: string | null; type?: string | null; address?: string | null }
    | readonly [string | null | undefined, string | null | undefined, string | null | undefined];

export interface ParseOptions {
    /** No encoded words stood in for or decoded: the library's results as it gives them (`recipline parse --raw`). */
    raw?: boolean;
}

export interface ParseDetails {
    recipients: Recipient[];
    /** What the library printed while it parsed: its PARSE ERROR lines and the bytes it echoes. */
    output: string;
    /** The texts of the PARSE ERROR lines ("c@d" of PARSE ERROR: "c@d"), in order. */
    syntaxErrors: string[];
    /** Encoded words that stay as written, and why. */
    notes: string[];
}

/** The style names and their numbers: list-default 0, address-first 1, internet 2, names 3. */
export type StyleName = "list-default" | "address-first" | "internet" | "names";

export interface FormatFlags {
    /** 1: an EX recipient with a display name is written as the name alone. */
    exNameOnly?: boolean;
    /** 2: a display name that merely repeats the address is left out. */
    dropDuplicateName?: boolean;
    /** 4: style 2 writes no TYPE: prefix. */
    noTypePrefix?: boolean;
}

export interface FormatOptions {
    /** 1 address-first (one recipient a line), 2 internet (the default), 3 names; 0 the list's own (2). */
    style?: 0 | 1 | 2 | 3 | StyleName;
    /** The sum of the flags' numbers, or the flags by name. */
    flags?: number | FormatFlags;
    /** With a line: no conversion, as `recipline format --raw`. */
    raw?: boolean;
}

export interface QuoteOptions {
    /** The separators to turn into ","; one text or several. Not given: "," alone, the library's own. */
    separators?: string | Iterable<string> | null;
    /** No byte is a separator. */
    ignoreSeparators?: boolean;
}

export interface UnquoteOptions {
    /** What each comma outside quotes, parentheses and brackets becomes ("" removes them); not given: ",". */
    comma?: string | null;
    /** Drop address-type prefixes such as SMTP: outside those groups. */
    stripType?: boolean;
}

/** The reasons of `check`, as `recipline check` names them. */
export type CheckReason =
    | "name-address"
    | "extra-address"
    | "quoted-local-part"
    | "several-at"
    | "invisible"
    | "mixed-script"
    | "punycode-mixed-script"
    | "punycode-look-alike"
    | "unicode-look-alike"
    | "dropped-address"
    | "encoded-address"
    | "undecoded-word";

/** One recipient that looks like someone it is not, and where. */
export interface Finding {
    /** Index of the recipient in the parsed list, from 0. */
    recipient: number;
    reason: CheckReason;
    /** The text that gave it away, as the command shows it. */
    evidence: string;
    /** Which text the finding is about: the recipient's name or address, or the line itself (dropped-address). */
    part: "name" | "address" | "line";
    /** Where in that text (the recipient's name or address as `parse` gives it, or the line), in UTF-16 units as
     *  JavaScript strings count, end exclusive; null when the check knows no place. */
    start: number | null;
    end: number | null;
    /** The recipient's properties, as `parse` gives them. */
    name: string | null;
    type: string | null;
    address: string | null;
}

export interface HeaderOptions extends ParseOptions {
    /** The fields to read, by name (any case). Not given: the address fields (From, Sender, Reply-To, To, Cc, Bcc
     *  and their Resent- forms), or the one field whatever its name when the text holds just one. */
    fields?: string | Iterable<string>;
    /** Check each field's recipients too (`findings`). */
    check?: boolean;
}

/** One header field: its name as written, the line it begins on (from 1), its unfolded value and its recipients. */
export interface HeaderField extends Partial<ParseDetails> {
    name: string;
    line: number;
    value: string | null;
    recipients?: Recipient[];
    findings?: Finding[];
    /** Why the field was not parsed ("the field is longer than 16 MB", or the failed call). */
    error?: string;
}

export interface DecodeDetails {
    text: string;
    failures: { word: string; reason: string }[];
}

/** The recipients of a line, as `recipline parse` finds them. */
export function parse(line: string, options?: ParseOptions): Recipient[];
/** The same, with what the library printed and the words that stay as written. */
export function parseDetailed(line: string, options?: ParseOptions): ParseDetails;
/** A line written back (parsed first, as `recipline format`), or recipients written as one line. */
export function format(recipientsOrLine: string | Iterable<RecipientInput>, options?: FormatOptions): string;
/** A user-typed line quoted so that it parses as meant (`recipline quote`). */
export function quote(text: string, options?: QuoteOptions): string;
/** A field without its quotes and escapes (`recipline unquote`). */
export function unquote(text: string, options?: UnquoteOptions): string;
/** Every encoded word of the text decoded; a word that does not decode stays as written (with strict, throws). */
export function decode(text: string, options?: { strict?: boolean }): string;
export function decodeDetailed(text: string): DecodeDetails;
/** Header fields (folded or not), or a whole message's header block, with their recipients. */
export function parseHeader(text: string, options?: HeaderOptions): HeaderField[];
/** The recipients of a line that look like someone they are not (`recipline check`). */
export function check(line: string, options?: ParseOptions): Finding[];

/** A failed call of the library. */
export class ReciplineError extends Error {
    name: "ReciplineError";
    /** The call: "Parse", "Format", "Quote", "Unquote", "GetAt", "Add", ... */
    operation: string;
    /** The result code, unsigned: 0x80004005. */
    code: number;
    /** Its name: "E_FAIL", or "" for a code without one. */
    codeName: string;
}

export const resultCodes: Readonly<{
    S_OK: 0;
    S_FALSE: 1;
    E_NOTIMPL: number;
    E_FAIL: number;
    E_OUTOFMEMORY: number;
    E_INVALIDARG: number;
    E_UNEXPECTED: number;
    TYPE_E_BUFFERTOOSMALL: number;
}>;
export const styles: Readonly<Record<StyleName, number>>;
export const formatFlags: Readonly<Record<keyof FormatFlags, number>>;

declare const recipline: {
    ready: typeof ready;
    version: typeof version;
    parse: typeof parse;
    parseDetailed: typeof parseDetailed;
    format: typeof format;
    quote: typeof quote;
    unquote: typeof unquote;
    decode: typeof decode;
    decodeDetailed: typeof decodeDetailed;
    parseHeader: typeof parseHeader;
    check: typeof check;
    ReciplineError: typeof ReciplineError;
    resultCodes: typeof resultCodes;
    styles: typeof styles;
    formatFlags: typeof formatFlags;
};
export default recipline;
