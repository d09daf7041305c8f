// What the playground's tests share: the page served by Python's own
// static server (the server the page promises to need no more than),
// Debian's chromium driven headless through playwright-core, every
// console message and failed request of a page collected, and the page's
// results read back as plain values.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { chromium } from 'playwright-core';

const require = createRequire(import.meta.url);

export const chromiumPath = process.env.RECIPLINE_CHROMIUM || '/usr/bin/chromium';

// python3 -m http.server on a free loopback port; resolves to its base URL.
export async function serve(folder) {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    const port = await new Promise((resolve, reject) => {
        server.stdout.on('data', (chunk) => {
            seen += chunk;
            const m = /port (\d+)/.exec(seen);
            if (m) resolve(Number(m[1]));
        });
        server.once('exit', (code) => reject(new Error(`http.server ended (${code}) before it listened: ${seen}`)));
        setTimeout(() => reject(new Error('http.server did not start in 10 s')), 10000).unref();
    });
    server.stderr.resume();
    return {
        url: `http://127.0.0.1:${port}/`,
        async close() {
            server.kill();
            if (server.exitCode === null) await once(server, 'exit');
        },
    };
}

export function launch() {
    return chromium.launch({ executablePath: chromiumPath, headless: true, args: ['--no-sandbox'] });
}

// A page in a context of its own, with everything that went wrong on it
// in page.problems: console errors and warnings, uncaught exceptions,
// failed requests and answers of 400 or more.
export async function openPage(browser, url, { width = 1280, height = 900, colorScheme = 'light', isMobile = false } = {}) {
    const context = await browser.newContext({ viewport: { width, height }, colorScheme, isMobile,
                                               hasTouch: isMobile, deviceScaleFactor: isMobile ? 2 : 1 });
    const page = await context.newPage();
    page.problems = [];
    page.on('console', (m) => {
        if (m.type() === 'error' || m.type() === 'warning') page.problems.push(`console ${m.type()}: ${m.text()}`);
    });
    page.on('pageerror', (e) => page.problems.push(`uncaught: ${e.message}`));
    page.on('requestfailed', (r) => page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
    page.on('response', (r) => { if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`); });
    page.on('dialog', (d) => { page.problems.push(`dialog: ${d.message()}`); d.dismiss(); });
    await page.goto(url);
    await page.waitForSelector('body[data-ready="true"], #load-error:not([hidden])');
    return page;
}

// The results as plain values: each table's caption and rows ([name,
// type, address], with the name as written when the page shows it), the
// findings ([recipient, reason, part]), which parts are marked, the lines
// written back and the quoted and unquoted input. A hidden character shown
// as a badge reads as the character itself.
export function readResults(page) {
    return page.evaluate(() => {
        const text = (node) => {
            if (!node) return undefined;
            if (node.querySelector(':scope > .none') && node.textContent === node.querySelector(':scope > .none').textContent) {
                return node.querySelector('.none').textContent === 'empty' ? '' : null;
            }
            const copy = node.cloneNode(true);
            for (const n of copy.querySelectorAll('.sr-only, sup.badge')) n.remove();
            for (const n of copy.querySelectorAll('.hidden-char')) {
                n.replaceWith(String.fromCodePoint(parseInt(n.textContent.slice(2), 16)));
            }
            return copy.textContent;
        };
        const cell = (row, label) => {
            const td = row.querySelector(`td[data-label="${label}"]`);
            if (!td) return undefined;
            const value = td.querySelector('.value');
            return value ? text(value) : null;
        };
        const tables = [...document.querySelectorAll('#recipients table')].map((table) => ({
            caption: table.caption.textContent,
            rows: [...table.tBodies[0].rows].filter((r) => !r.querySelector('.empty-list')).map((r) =>
                [cell(r, 'Display name'), cell(r, 'Type'), cell(r, 'Address')]),
            written: [...table.tBodies[0].rows].map((r) => cell(r, 'As written')),
            marked: [...table.tBodies[0].rows].map((r) =>
                [...r.querySelectorAll('td.flagged')].map((td) => td.dataset.label)),
        }));
        const findings = [...document.querySelectorAll('#findings li')].map((li) =>
            [Number(li.dataset.recipient), li.dataset.reason, li.dataset.part, li.dataset.field]);
        const formatted = {};
        for (const out of document.querySelectorAll('#formatted [data-style]')) {
            formatted[out.dataset.style] = text(out.querySelector('pre'));
        }
        const op = (name) => text(document.querySelector(`#quoting [data-op="${name}"] pre`));
        return { summary: document.getElementById('summary').textContent, tables, findings, formatted,
                 quoted: op('quote'), unquoted: op('unquote') };
    });
}

// axe-core's rules of WCAG 2.x A and AA run inside the page.
export async function accessibilityViolations(page) {
    // Evaluated through the DevTools protocol, which the page's content
    // security policy does not govern (a script tag would be refused).
    await page.evaluate(readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
    return page.evaluate(async () => {
        const result = await window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } });
        return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
    });
}
