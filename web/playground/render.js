// The results as nodes: the recipients' tables with each finding marked on
// its part, the list of findings, what the library printed, the lines
// written back, quote and unquote. Everything from the input goes in as
// text (dom.js).

import { el, visibleText } from './dom.js';
import { reasonSummaries } from './reasons.js';

const styles = [
    { style: 1, title: 'Style 1: address first', note: 'one recipient a line' },
    { style: 2, title: 'Style 2: Internet mail', note: 'name <TYPE:address>' },
    { style: 3, title: 'Style 3: names', note: 'the name, or the address' },
];

// Where a finding stands in a value: its span ([start, end) in UTF-16
// units, as the check gives them), or the whole value when the check
// could not place it.
function markOf(f) {
    const placed = f.start !== null && f.start !== undefined;
    return { number: f.number, reason: f.reason, span: placed ? [f.start, f.end] : undefined };
}

// The text with each mark on its span: a <mark> per stretch that marks
// cover, naming their findings to a screen reader.
function markedText(text, marks) {
    const bounds = (m) => m.span ?? [0, text.length];
    const cuts = new Set([0, text.length]);
    for (const m of marks) for (const at of bounds(m)) cuts.add(Math.max(0, Math.min(at, text.length)));
    const points = [...cuts].sort((a, b) => a - b);
    const nodes = [];
    for (let i = 0; i + 1 < points.length; i++) {
        const [from, to] = [points[i], points[i + 1]];
        const covering = marks.filter((m) => { const [s, e] = bounds(m); return s <= from && to <= e; });
        const piece = visibleText(text.slice(from, to));
        if (covering.length === 0) {
            nodes.push(...piece);
            continue;
        }
        const numbers = covering.map((m) => m.number).join(', ');
        nodes.push(el('mark', { class: 'finding', title: covering.map((m) => `${m.number}: ${m.reason}`).join('; ') },
                      el('span', { class: 'sr-only' }, `finding ${numbers}: `), ...piece));
    }
    return nodes;
}

function valueCell(text, marks, label, extra = null) {
    if (text === undefined || text === null) {
        return el('td', { 'data-label': label, class: extra }, el('span', { class: 'cell' }, el('span', { class: 'none' }, 'none')));
    }
    const content = text === ''
        ? el('span', { class: 'value' + (marks.length ? ' marked' : '') }, el('span', { class: 'none' }, 'empty'))
        : el('span', { class: 'value' }, markedText(text, marks));
    const badges = marks.length
        ? el('span', { class: 'badges', 'aria-hidden': 'true' }, marks.map((m) => el('sup', { class: 'badge' }, String(m.number))))
        : null;
    const classes = [marks.length ? 'flagged' : null, extra].filter(Boolean).join(' ');
    return el('td', { 'data-label': label, class: classes || null }, el('span', { class: 'cell' }, content, badges));
}

export function recipientsTable(group, showRaw) {
    const header = el('tr', {},
        el('th', { scope: 'col', class: 'col-index' }, '#'),
        el('th', { scope: 'col' }, 'Display name'),
        showRaw ? el('th', { scope: 'col' }, 'As written') : null,
        el('th', { scope: 'col', class: 'col-type' }, 'Type'),
        el('th', { scope: 'col' }, 'Address'));
    const rows = group.recipients.map((r, index) => {
        const mine = group.findings.filter((f) => f.recipient === index);
        const on = (part) => mine.filter((f) => f.part === part).map(markOf);
        return el('tr', { class: mine.length ? 'flagged' : null },
            el('th', { scope: 'row', 'data-label': '#' }, String(index)),
            valueCell(r.name, on('name'), 'Display name'),
            showRaw ? valueCell(r.rawName, [], 'As written', r.rawName === r.name ? 'same-as-name' : null) : null,
            valueCell(r.type, [], 'Type'),
            valueCell(r.address, on('address'), 'Address'));
    });
    const body = el('tbody', {}, rows.length ? rows
        : el('tr', {}, el('td', { colspan: showRaw ? 5 : 4, class: 'empty-list' }, 'no recipients')));
    return el('div', { class: 'table-wrap' },
        el('table', { class: 'recipients' }, el('caption', {}, group.caption), el('thead', {}, header), body),
        printed(group));
}

// What the library printed while it parsed (its PARSE ERROR lines and the
// bytes no rule takes), and the words that did not decode.
function printed(group) {
    const output = (group.output ?? '').split(/\r?\n/).filter((l) => l !== '').join('\n');
    const notes = (group.notes ?? []).map((n) => (typeof n === 'string' ? n : n.text ?? n.message ?? JSON.stringify(n)));
    if (!output && notes.length === 0) return null;
    return el('div', { class: 'printed' },
        output ? el('p', { class: 'printed-head' }, 'What the library printed as it read the line (text no rule reads, bytes no rule takes):') : null,
        output ? el('pre', { class: 'text printed-output' }, visibleText(output)) : null,
        notes.length ? el('ul', { class: 'notes' }, notes.map((n) => el('li', {}, visibleText(n)))) : null);
}

export function fieldError(group) {
    return el('p', { class: 'field-error' }, el('strong', {}, group.caption), ' ', group.error);
}

const partNames = { name: 'the display name', address: 'the address', line: 'the line' };

export function findingsList(groups) {
    const all = groups.flatMap((g) => g.findings.map((f) => ({ ...f, field: g.caption, line: g.line })));
    if (all.length === 0) return el('p', { class: 'all-clear' }, 'Nothing flagged.');
    return el('ol', { class: 'findings' }, all.map((f) =>
        el('li', { 'data-reason': f.reason, 'data-recipient': String(f.recipient), 'data-part': f.part, 'data-field': f.field },
            el('span', { class: 'badge', 'aria-hidden': 'true' }, String(f.number)),
            el('div', {},
                el('p', { class: 'finding-head' },
                    el('span', { class: 'sr-only' }, `Finding ${f.number}: `),
                    el('code', { class: 'reason' }, f.reason), ' ',
                    groups.length > 1 ? `${f.field} ` : '',
                    `recipient ${f.recipient}, in ${partNames[f.part] ?? f.part}`),
                reasonSummaries[f.reason] ? el('p', { class: 'finding-summary' }, reasonSummaries[f.reason]) : null,
                el('p', { class: 'evidence' }, 'Evidence: ', el('span', { class: 'value' }, visibleText(f.evidence))),
                f.part === 'line' && f.line
                    ? el('p', { class: 'evidence' }, 'In the line: ', el('span', { class: 'value' }, markedText(f.line, [markOf(f)])))
                    : null))));
}

// What an operation gave for each line or field: its text, or its error,
// each after the field's name when there is one.
function outcome(results) {
    const pre = el('pre', { class: 'text' });
    results.forEach((r, i) => {
        if (i > 0) pre.append('\n');
        if (r.label) pre.append(el('span', { class: 'field-name' }, r.label), ' ');
        if (r.error) pre.append(el('span', { class: 'error' }, r.error));
        else if (r.text === '') pre.append(el('span', { class: 'none' }, 'empty'));
        else pre.append(...visibleText(r.text));
    });
    return pre;
}

export function formattedLines(formatStyle) {
    return el('div', { class: 'outputs' }, styles.map(({ style, title, note }) =>
        el('div', { class: 'output', 'data-style': String(style) },
            el('h3', {}, title, ' ', el('span', { class: 'note' }, `(${note})`)),
            outcome(formatStyle(style)))));
}

// The text of all results, as the input would take it back: each field
// after its name; null when one failed.
function asInput(results) {
    if (results.some((r) => r.error)) return null;
    return results.map((r) => (r.label ? `${r.label} ${r.text}` : r.text)).join('\n');
}

// Quote's and unquote's results, each with a button that reads it as the
// input (the quoted line parsed as it is meant).
export function quoting(quoted, unquoted) {
    const output = (op, title, results) => {
        const text = asInput(results);
        return el('div', { class: 'output', 'data-op': op },
            el('div', { class: 'output-head' },
                el('h3', {}, title),
                text === null ? null : el('button', { type: 'button', class: 'use', 'data-use': text,
                                                      'aria-label': `Read as input: the ${title.toLowerCase()} text` },
                                          'Read as input')),
            outcome(results));
    };
    return el('div', { class: 'outputs' }, output('quote', 'Quoted', quoted), output('unquote', 'Unquoted', unquoted));
}
