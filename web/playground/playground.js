// The playground: reads the input as the user types and shows what
// recipline makes of it. The package is loaded once; every call after that
// is synchronous.

import * as recipline from './recipline/index.mjs';
import { el, replaceChildren } from './dom.js';
import { exampleGroups, findExample } from './examples.js';
import { defaults, fromFragment, toFragment } from './permalink.js';
import { fieldError, findingsList, formattedLines, quoting, recipientsTable } from './render.js';

const $ = (id) => document.getElementById(id);
const input = $('input');
const decode = $('decode');
const flagSwitches = [...document.querySelectorAll('input[data-flag]')];
const modeRadios = [...document.querySelectorAll('input[name="mode"]')];

function currentState() {
    return {
        text: input.value,
        mode: modeRadios.find((r) => r.checked)?.value ?? 'line',
        decode: decode.checked,
        flags: flagSwitches.reduce((sum, s) => sum | (s.checked ? Number(s.dataset.flag) : 0), 0),
        separator: $('separator').value,
        ignoreSeparators: $('ignore-separators').checked,
        stripType: $('strip-type').checked,
    };
}

function applyState(state) {
    input.value = state.text;
    for (const r of modeRadios) r.checked = r.value === state.mode;
    decode.checked = state.decode;
    for (const s of flagSwitches) s.checked = (state.flags & Number(s.dataset.flag)) !== 0;
    $('separator').value = state.separator;
    $('ignore-separators').checked = state.ignoreSeparators;
    $('strip-type').checked = state.stripType;
    showMode(state.mode);
}

function showMode(mode) {
    $('input-label').textContent = mode === 'header' ? 'Header fields or message' : 'Recipient line';
    $('input-hint').textContent = mode === 'header'
        ? 'Fields with their names (To:, Cc:, …), folded or not, or a whole message: its address fields are read.'
        : 'The text of a To or Cc field, without its name.';
}

// Runs one call, giving its text or its error.
function attempt(call) {
    try {
        return { text: call() };
    } catch (e) {
        return { error: e instanceof Error ? e.message : String(e) };
    }
}

// The groups to show: one for a line, one per field of a header (a line
// that is no field has its error). Each has its recipients, its findings
// (numbered across the page), the text that was parsed and what the
// library printed.
function readInput(state) {
    const raw = !state.decode;
    if (state.mode === 'header') {
        return recipline.parseHeader(state.text, { raw, check: true }).map((f) => (f.error !== undefined
            ? { caption: f.name ? `${f.name}:` : `Line ${f.line}`, error: f.error, recipients: [], findings: [] }
            : { caption: `${f.name}:`, name: f.name, line: f.value, recipients: f.recipients, findings: f.findings,
                output: f.output, notes: f.notes }));
    }
    const parsed = recipline.parseDetailed(state.text, { raw });
    return [{ caption: 'Recipients of the line', line: state.text, recipients: parsed.recipients,
              findings: recipline.check(state.text, { raw }), output: parsed.output, notes: parsed.notes }];
}

// What a call gives for each group: a line's own result, or each field's
// with the field's name before it.
function perGroup(groups, mode, call) {
    return groups.filter((g) => g.error === undefined)
                 .map((g) => ({ label: mode === 'header' ? g.caption : null, ...attempt(() => call(g.line)) }));
}

// The example the input is, if it is one: its button shown as chosen and
// its note shown above the results.
function showExample(state) {
    const ex = exampleGroups.flatMap((g) => g.examples).find((e) => e.text === state.text && e.mode === state.mode);
    for (const button of document.querySelectorAll('button[data-example]')) {
        button.setAttribute('aria-pressed', String(button.dataset.example === ex?.id));
    }
    const note = $('example-note');
    note.hidden = !ex;
    replaceChildren(note, ex ? [el('strong', {}, ex.label + ': '), ex.note] : []);
}

let loaded = false;

function render() {
    if (!loaded) return;
    const state = currentState();
    history.replaceState(null, '', toFragment(state));
    showExample(state);
    if (state.text === '') {
        $('summary').textContent = state.mode === 'header'
            ? 'Paste header fields or a message above, or choose an example.'
            : 'Type or paste a recipient line above, or choose an example.';
        for (const id of ['recipients', 'findings', 'formatted', 'quoting']) replaceChildren($(id));
        return;
    }
    let groups;
    try {
        groups = readInput(state);
    } catch (e) {
        replaceChildren($('summary'), el('span', { class: 'error' }, e instanceof Error ? e.message : String(e)));
        for (const id of ['recipients', 'findings', 'formatted', 'quoting']) replaceChildren($(id));
        return;
    }
    let number = 0;
    for (const g of groups) for (const f of g.findings) f.number = ++number;

    const read = groups.filter((g) => g.error === undefined);
    const showRaw = read.some((g) => g.recipients.some((r) => r.rawName !== r.name));
    const count = read.reduce((n, g) => n + g.recipients.length, 0);
    const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
    $('summary').textContent = plural(count, 'recipient') +
        (state.mode === 'header' ? ` in ${plural(read.length, 'field')}` : '') + `, ${plural(number, 'finding')}.` +
        (state.mode === 'header' && groups.length === 0
            ? ' No address field found: From, Sender, Reply-To, To, Cc, Bcc and their Resent- forms are read.' : '');
    replaceChildren($('recipients'), groups.map((g) => (g.error !== undefined ? fieldError(g) : recipientsTable(g, showRaw))));
    replaceChildren($('findings'), findingsList(read));

    const raw = !state.decode;
    replaceChildren($('formatted'), formattedLines((style) =>
        perGroup(groups, state.mode, (line) => recipline.format(line, { style, flags: state.flags, raw }))));
    const quoteOptions = { separators: state.separator === '' ? null : state.separator,
                           ignoreSeparators: state.ignoreSeparators };
    replaceChildren($('quoting'), quoting(perGroup(groups, state.mode, (line) => recipline.quote(line, quoteOptions)),
                                          perGroup(groups, state.mode, (line) => recipline.unquote(line, { stripType: state.stripType }))));
}

// A short input is read again at each key; a long one (a pasted message)
// once typing pauses.
const longInput = 20000;
let pending = 0;
function renderSoon() {
    clearTimeout(pending);
    if (input.value.length < longInput) render();
    else pending = setTimeout(render, 150);
}

function exampleButtons() {
    return exampleGroups.map((group) =>
        el('div', { class: 'example-group', role: 'group', 'aria-label': group.title },
            el('h4', {}, group.title),
            el('ul', {}, group.examples.map((ex) =>
                el('li', {}, el('button', { type: 'button', class: 'example', 'data-example': ex.id }, ex.label))))));
}

async function copyPermalink() {
    const status = $('permalink-status');
    try {
        await navigator.clipboard.writeText(location.href);
        status.textContent = 'Copied.';
    } catch {
        status.textContent = 'The address bar holds the permalink.';
    }
}

function wire() {
    replaceChildren($('examples'), exampleButtons());
    $('examples').addEventListener('click', (event) => {
        const button = event.target.closest('button[data-example]');
        if (!button) return;
        const ex = findExample(button.dataset.example);
        applyState({ ...currentState(), separator: '', ignoreSeparators: false, stripType: false, ...ex.options,
                     text: ex.text, mode: ex.mode });
        render();
        // On a phone the results lie below the examples: bring them up.
        const results = $('recipients-panel');
        if (results.getBoundingClientRect().top > window.innerHeight) {
            const smooth = !window.matchMedia('(prefers-reduced-motion: reduce)').matches;
            results.scrollIntoView({ block: 'start', behavior: smooth ? 'smooth' : 'auto' });
        }
    });
    input.addEventListener('input', renderSoon);
    $('quoting').addEventListener('click', (event) => {
        const button = event.target.closest('button[data-use]');
        if (!button) return;
        input.value = button.dataset.use;
        render();
        input.focus();
    });
    decode.addEventListener('change', render);
    for (const s of flagSwitches) s.addEventListener('change', render);
    for (const id of ['ignore-separators', 'strip-type']) $(id).addEventListener('change', render);
    $('separator').addEventListener('input', render);
    for (const r of modeRadios) r.addEventListener('change', () => { showMode(r.value); render(); });
    $('permalink').addEventListener('click', copyPermalink);
    window.addEventListener('hashchange', () => {
        const state = fromFragment(location.hash);
        if (state) { applyState(state); render(); }
    });
}

async function start() {
    applyState(fromFragment(location.hash) ?? { ...defaults, text: 'John Smith <jsmith@host>, bob@host' });
    wire();
    try {
        await recipline.ready;
    } catch (e) {
        const box = $('load-error');
        box.hidden = false;
        box.textContent = `recipline could not be loaded: ${e instanceof Error ? e.message : String(e)}`;
        $('summary').textContent = 'recipline is not loaded.';
        return;
    }
    $('version').textContent = `recipline ${recipline.version}, the library compiled to WebAssembly, running in this page.`;
    loaded = true;
    document.body.dataset.ready = 'true';
    render();
}

start();
