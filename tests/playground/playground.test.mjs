// The playground in headless chromium: it loads with no console error,
// each example typed gives the command's table, findings and lines, the
// flags and the decoding switch work from the keyboard, the permalink
// brings the input back, input never becomes markup, and axe finds no
// WCAG A or AA fault at desktop or phone width, light or dark. The
// screenshots are kept in the build folder.
//
//   RECIPLINE_PLAYGROUND  the assembled page (build/web/playground)
//   RECIPLINE_WEB_OUT     where the screenshots go (build/web)

import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { accessibilityViolations, launch, openPage, readResults, serve } from './browser.mjs';
import { expected, startText, systemsFlags } from './expected.mjs';
import { exampleGroups } from '../../web/playground/examples.js';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.RECIPLINE_PLAYGROUND || join(repo, 'build/web/playground');
const out = process.env.RECIPLINE_WEB_OUT || join(repo, 'build/web');
const examples = exampleGroups.flatMap((g) => g.examples);

let server;
let browser;
before(async () => {
    server = await serve(site);
    browser = await launch();
});
after(async () => {
    await browser?.close();
    await server?.close();
});

async function withPage(options, body) {
    const page = await openPage(browser, options.url ?? server.url, options);
    try {
        await body(page);
        assert.deepEqual(page.problems, [], 'console errors, failed requests or dialogs');
    } finally {
        await page.context().close();
    }
}

// Clears the input and types text key by key, as a person would.
async function typeInto(page, mode, text) {
    await page.check(`input[name="mode"][value="${mode}"]`);
    await page.fill('#input', '');
    await page.focus('#input');
    await page.keyboard.type(text);
}

// The results as the expectations write them, and each finding's mark on
// the cell of its part (in its field's table when the input is a header).
function assertShows(results, want, what) {
    assert.deepEqual(results.tables.map((t) => t.rows), want.tables.map((t) => t.rows), `${what}: rows`);
    for (const [i, t] of want.tables.entries()) {
        if (t.caption) assert.equal(results.tables[i].caption, t.caption, `${what}: caption`);
    }
    assert.deepEqual(results.findings.map(([r, reason, part]) => [r, reason, part]), want.findings, `${what}: findings`);
    if (want.formatted) assert.deepEqual(results.formatted, want.formatted, `${what}: written back`);
    if (want.quoted !== undefined) assert.equal(results.quoted, want.quoted, `${what}: quoted`);
    if (want.unquoted !== undefined) assert.equal(results.unquoted, want.unquoted, `${what}: unquoted`);
    const label = { name: 'Display name', address: 'Address', rawName: 'As written' };
    const marked = results.tables.flatMap((t, ti) => t.marked.flatMap((cells, row) => cells.map((c) => `${ti}/${row}/${c}`)));
    const wanted = results.findings.filter(([, , part]) => part !== 'line').map(([row, , part, field]) => {
        const ti = results.tables.findIndex((t) => t.caption === field);
        return `${ti}/${row}/${label[part]}`;
    });
    assert.deepEqual([...new Set(marked)].sort(), [...new Set(wanted)].sort(), `${what}: marked cells`);
}

test('the page loads with no console error and reads its first line', async () => {
    await withPage({}, async (page) => {
        assert.equal(await page.inputValue('#input'), startText);
        assertShows(await readResults(page), expected.start, 'start');
        assert.match(await page.textContent('#summary'), /^2 recipients, 0 findings\.$/);
        assert.match(await page.textContent('#version'), /^recipline \d+\.\d+\.\d+, /);
    });
});

test('each example typed gives its table, findings and lines; its button gives the same', async () => {
    assert.deepEqual(examples.map((e) => e.id).sort(), Object.keys(expected).filter((k) => k !== 'start').sort(),
                     'every example has its expectation');
    await withPage({}, async (page) => {
        for (const ex of examples) {
            await page.fill('#separator', ex.options?.separator ?? '');
            await typeInto(page, ex.mode, ex.text);
            const typed = await readResults(page);
            assertShows(typed, expected[ex.id], ex.id);
            assert.equal(await page.getAttribute(`button[data-example="${ex.id}"]`, 'aria-pressed'), 'true', `${ex.id}: chosen`);
            assert.match(await page.textContent('#example-note'), new RegExp(`^${ex.label}: `), `${ex.id}: its note`);
            await page.fill('#input', 'x@y');
            await page.click(`button[data-example="${ex.id}"]`);
            assert.deepEqual(await readResults(page), typed, `${ex.id}: the button`);
        }
    });
});

test('the decoded name sits beside the name as written, and the switch turns decoding off', async () => {
    await withPage({}, async (page) => {
        await page.click('button[data-example="encoded"]');
        let results = await readResults(page);
        assert.equal(results.tables[0].rows[0][0], 'Jürgen Müller');
        assert.match(results.tables[0].written[0], /SsO8cmdlbiBNw7xsbGVy/);
        await page.focus('#decode');
        await page.keyboard.press('Space');
        assert.equal(await page.isChecked('#decode'), false);
        results = await readResults(page);
        assert.match(results.tables[0].rows[0][0], /SsO8cmdlbiBNw7xsbGVy/);
        assert.equal(results.tables[0].rows[0][2], 'jm@example.com');
    });
});

test('the flags are switches that rewrite the lines at once', async () => {
    await withPage({}, async (page) => {
        await page.click('button[data-example="systems"]');
        for (const flags of [1, 2, 4, 7]) {
            for (const bit of [1, 2, 4]) {
                const on = (flags & bit) !== 0;
                if ((await page.isChecked(`#flag-${bit}`)) !== on) {
                    await page.focus(`#flag-${bit}`);
                    await page.keyboard.press('Space');
                }
            }
            const { formatted } = await readResults(page);
            for (const [style, line] of Object.entries(systemsFlags[flags])) {
                assert.equal(formatted[style], line, `flags ${flags}, style ${style}`);
            }
        }
    });
});

test('the options of quote and unquote', async () => {
    await withPage({}, async (page) => {
        await typeInto(page, 'line', 'Lee, Ann <first.last@host>; bob@host');
        await page.fill('#separator', ';');
        assert.equal((await readResults(page)).quoted, 'Lee", A"nn <"first.last"@host>, bob@host');
        await page.fill('#separator', '');
        await page.check('#ignore-separators');
        assert.equal((await readResults(page)).quoted, 'Lee", A"nn <"first.last"@host>"; bob"@host');
        await typeInto(page, 'line', 'SMTP:a@b, "Ann" <SMTP:"x.y"@z>');
        assert.equal((await readResults(page)).unquoted, 'SMTP:a@b, Ann <SMTP:x.y@z>');
        await page.focus('#strip-type');
        await page.keyboard.press('Space');
        assert.equal((await readResults(page)).unquoted, 'a@b, Ann <x.y@z>');
        const restored = await openPage(browser, page.url());
        assert.equal(await restored.inputValue('#separator'), '');
        assert.equal(await restored.isChecked('#ignore-separators'), true);
        assert.equal(await restored.isChecked('#strip-type'), true);
        assert.equal((await readResults(restored)).unquoted, 'a@b, Ann <x.y@z>');
        assert.deepEqual(restored.problems, []);
        await restored.context().close();
    });
});

test('the quoted line read as input parses as it is meant', async () => {
    await withPage({}, async (page) => {
        await page.click('button[data-example="separator"]');
        assert.equal(await page.inputValue('#separator'), ';');
        await page.click('#quoting [data-op="quote"] button.use');
        assert.equal(await page.inputValue('#input'), 'Lee", A"nn <"first.last"@host>, bob@host');
        const results = await readResults(page);
        assert.deepEqual(results.tables[0].rows, [['Lee, Ann', 'SMTP', 'first.last@host'], [null, 'SMTP', 'bob@host']]);
        assert.deepEqual(results.findings, []);
        // Another example starts from quote's own separator again.
        await page.click('button[data-example="comma"]');
        assert.equal(await page.inputValue('#separator'), '');
    });
});

test('a hidden character is shown by its code point, and the finding marks it', async () => {
    await withPage({}, async (page) => {
        await page.click('button[data-example="bidi"]');
        const badge = page.locator('#recipients td[data-label="Display name"] .hidden-char');
        assert.equal(await badge.count(), 1);
        assert.equal(await badge.textContent(), 'U+202E');
        assert.equal(await page.locator('#recipients td[data-label="Display name"] mark.finding').count() > 0, true);
        assert.match(await page.textContent('#summary'), /1 recipient, 2 findings/);
    });
});

test('the permalink brings back the input, the way it is read and the switches', async () => {
    let link;
    let shown;
    await withPage({}, async (page) => {
        await typeInto(page, 'header', examples.find((e) => e.id === 'message').text);
        await page.check('#flag-2');
        await page.uncheck('#decode');
        await page.fill('#separator', ';');
        shown = await readResults(page);
        link = page.url();
        assert.match(link, /#in=/);
    });
    await withPage({ url: link }, async (page) => {
        assert.equal(await page.inputValue('#input'), examples.find((e) => e.id === 'message').text);
        assert.equal(await page.isChecked('input[name="mode"][value="header"]'), true);
        assert.equal(await page.isChecked('#flag-2'), true);
        assert.equal(await page.isChecked('#decode'), false);
        assert.equal(await page.inputValue('#separator'), ';');
        assert.deepEqual(await readResults(page), shown);
        await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
        await page.click('#permalink');
        await page.waitForSelector('#permalink-status:has-text("Copied.")');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    });
});

test('a finding about the line marks its place in the line', async () => {
    await withPage({}, async (page) => {
        await page.click('button[data-example="dropped"]');
        assert.equal(await page.textContent('#findings li[data-part="line"] mark'), 'finding 1: bob@example.org');
    });
});

test('a long message pasted is read once typing pauses', async () => {
    await withPage({}, async (page) => {
        await page.check('input[name="mode"][value="header"]');
        const body = 'The minutes are attached.\n'.repeat(2000);
        await page.fill('#input', `To: a@x, b@y\nCc: "c@bank.com" <c@evil.example>\n\n${body}`);
        await page.waitForSelector('#summary:has-text("3 recipients in 2 fields, 1 finding.")');
    });
});

test('input is shown as text, never taken as markup', async () => {
    await withPage({}, async (page) => {
        const hostile = '"<img src=x onerror=alert(1)><b>bold</b>" <a@b>, <script>alert(2)</script>@x';
        await typeInto(page, 'line', hostile);
        assert.equal(await page.locator('#results img, #results b, #results script').count(), 0);
        const results = await readResults(page);
        assert.equal(results.tables[0].rows[0][0], '<img src=x onerror=alert(1)><b>bold</b>');
        assert.match(results.quoted, /onerror=alert\(1\)/);
        // A text the library cannot take is refused in words, not by a fault.
        await page.fill('#input', 'a@b\u0000c');
        assert.match(await page.textContent('#summary'), /zero character/);
    });
});

test('the keyboard alone reaches an example and runs it', async () => {
    await withPage({}, async (page) => {
        let reached = false;
        for (let i = 0; i < 30 && !reached; i++) {
            await page.keyboard.press('Tab');
            reached = await page.evaluate(() => document.activeElement?.dataset?.example === 'group');
        }
        assert.equal(reached, true, 'Tab reaches the example buttons');
        await page.keyboard.press('Enter');
        assert.equal(await page.inputValue('#input'), 'Team: ann@x, bob@y;');
    });
});

test('a module that cannot be loaded is said on the page', async () => {
    const broken = mkdtempSync(join(tmpdir(), 'playground-'));
    cpSync(site, broken, { recursive: true, filter: (from) => !from.endsWith('.wasm') });
    const other = await serve(broken);
    try {
        const page = await openPage(browser, other.url);
        assert.equal(await page.isVisible('#load-error'), true);
        assert.match(await page.textContent('#load-error'), /^recipline could not be loaded: /);
        assert.match(await page.textContent('#summary'), /not loaded/);
        assert.equal(page.problems.every((p) => /404/.test(p)), true, page.problems.join('\n'));
        await page.context().close();
    } finally {
        await other.close();
        rmSync(broken, { recursive: true, force: true });
    }
});

const looks = [
    { name: 'playground-desktop', width: 1280, height: 900, example: 'bidi' },
    { name: 'playground-desktop-dark', width: 1280, height: 900, colorScheme: 'dark', example: 'message' },
    { name: 'playground-phone', width: 390, height: 844, isMobile: true, example: 'name-address' },
    { name: 'playground-phone-dark', width: 390, height: 844, isMobile: true, colorScheme: 'dark', example: 'message' },
];

for (const look of looks) {
    test(`${look.name}: no accessibility fault, nothing wider than the screen; a screenshot`, async () => {
        await withPage(look, async (page) => {
            await page.click(`button[data-example="${look.example}"]`);
            assert.deepEqual(await accessibilityViolations(page), []);
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
            assert.equal(overflow <= 0, true, `the page is ${overflow}px wider than the screen`);
            mkdirSync(out, { recursive: true });
            await page.screenshot({ path: join(out, `${look.name}.png`), fullPage: true });
        });
    });
}
