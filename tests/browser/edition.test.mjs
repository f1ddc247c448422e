// The HTML edition (vorel-issue html) in Chromium: on a phone the page never
// scrolls sideways, its prose is at least 16 px, preformatted lines are never
// wrapped, axe finds no violation of any impact, and a line's address lands
// on its block a little below the window's top edge; on a wide screen the
// magazine's columns are kept; the link to the browser edition follows the
// place.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { binDir, launch, openPage, root, serve, tempDir } from './harness.mjs';

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let browser;
let server;

before(async () => {
  const dir = tempDir('edition');
  execFileSync(path.join(binDir, 'vorel-issue'), ['html', path.join(root, 'build/Vorel.dat'), path.join(dir, 'web')]);
  server = await serve(dir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

const kPhone = { viewport: { width: 360, height: 640 }, contextOptions: { isMobile: true, hasTouch: true } };

async function openEdition(fragment = '', { viewport, contextOptions } = kPhone) {
  return openPage(browser, `${server.url}web/index.html${fragment}`, viewport, { contextOptions });
}

test('on a phone the page never scrolls sideways and the prose is at least 16 px', async () => {
  for (const width of [320, 360, 390]) {
    const page = await openEdition('', { viewport: { width, height: 700 }, contextOptions: kPhone.contextOptions });
    const facts = await page.evaluate(() => ({
      scrollWidth: document.scrollingElement.scrollWidth,
      clientWidth: document.scrollingElement.clientWidth,
      prose: [...document.querySelectorAll('.para')].map((p) => parseFloat(getComputedStyle(p).fontSize)),
      // A wrapped line has boxes on more than one row.
      wrapped: [...document.querySelectorAll('.pre .line')]
        .filter((line) => new Set([...line.getClientRects()].map((r) => Math.round(r.top))).size > 1).length,
      preWhiteSpace: [...new Set([...document.querySelectorAll('.pre')].map((p) => getComputedStyle(p).whiteSpace))],
      widestPre: Math.max(...[...document.querySelectorAll('.pre')].map((p) => p.getBoundingClientRect().right)),
    }));
    assert.ok(facts.scrollWidth <= facts.clientWidth, `${width}: the page scrolls sideways (${facts.scrollWidth})`);
    assert.ok(facts.prose.length > 20 && facts.prose.every((size) => size >= 16), `${width}: prose ${facts.prose}`);
    assert.equal(facts.wrapped, 0, `${width}: preformatted lines wrapped`);
    assert.deepEqual(facts.preWhiteSpace, ['pre']);
    assert.ok(facts.widestPre <= width, `${width}: a preformatted block sticks out (${facts.widestPre})`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('axe finds no violation at 360 px', async () => {
  const page = await openEdition();
  await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.length} ${v.nodes[0]?.target}`);
  });
  assert.deepEqual(violations, []);
  await page.context().close();
});

test('a line\'s address lands on its block below the top edge, and the edition link follows it', async () => {
  const page = await openEdition('#newsletter:40');
  const place = await page.evaluate(() => {
    const line = document.getElementById('newsletter:40');
    const block = line.closest('p, li, pre, h3, div');
    return {
      lineTop: line.getBoundingClientRect().top,
      blockTop: block.getBoundingClientRect().top,
      height: innerHeight,
      link: document.getElementById('edition').getAttribute('href'),
    };
  });
  assert.ok(place.lineTop >= 16 && place.lineTop < place.height / 2, `line 40 at ${place.lineTop}`);
  assert.ok(place.blockTop < place.height, `its block at ${place.blockTop}`);
  assert.equal(place.link, '../?issue=Vorel.dat#newsletter:40');
  await page.context().close();
});

test('a wide screen shows the magazine\'s own columns', async () => {
  const page = await openEdition('', { viewport: { width: 1280, height: 900 } });
  const facts = await page.evaluate(() => {
    const doc = document.querySelector('#article-title').parentElement.querySelector('.doc');
    const ch = (() => {
      const probe = document.createElement('span');
      probe.textContent = '0'.repeat(80);
      doc.append(probe);
      const width = probe.getBoundingClientRect().width / 80;
      probe.remove();
      return width;
    })();
    const left = doc.getBoundingClientRect().left + parseFloat(getComputedStyle(doc).paddingLeft);
    // Line 11 of the sample's article: "   It began, as every good party begins, ..." (3 blanks in).
    const line = document.getElementById('article:11').getClientRects()[0];
    const next = document.getElementById('article:12').getClientRects()[0];
    return { column: Math.round((line.left - left) / ch), below: next.top > line.top, scroll: document.scrollingElement.scrollWidth };
  });
  assert.equal(facts.column, 3);
  assert.ok(facts.below, 'each source line keeps its own row');
  assert.ok(facts.scroll <= 1280);
  await page.context().close();
});
