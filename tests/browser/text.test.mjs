// The text on the page: the text layer over the canvas, what screen readers
// get, find in the issue, links to a place that the address follows, and
// continuing where the reader left off. A crafted issue whose newsletter has
// 150 numbered lines and a word deep in it; the layer is compared with the
// headless text dump of the same screen, row for row.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import {
  binDir, buildIssue, kHangMs, launch, serve, siteDir, tempDir, waitForStatus, textScreen as screen, waitForTextScreen as waitFor } from './harness.mjs';

const kDeepLine = 117;
const kWord = 'quokka';

let browser;
let site;
let dir;
before(async () => {
  dir = tempDir('text');
  for (const file of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, file), path.join(dir, file));
  const newsletter = [];
  for (let i = 1; i <= 150; ++i) newsletter.push(i === kDeepLine ? `News line ${i}, where a ${kWord} hides` : `News line ${i}`);
  buildIssue(dir, 'crafted.dat', 7, {
    article: 'The article: nothing to find here.\n',
    newsletter: newsletter.join('\n'),
    memberlist: 'Members ─ all of them ─ listed.\n',
  });
  browser = await launch();
  site = await serve(dir);
});

after(async () => {
  await browser?.close();
  site?.close();
});

// The headless reader's text dump at a place (its 25 rows).
function headlessRows(place) {
  const out = tempDir('text-dump');
  const run = spawnSync(path.join(binDir, 'reader'), ['--headless', '--data', path.join(dir, 'crafted.dat'),
    '--goto', place, '--idle-limit', '2000', '--keys', `dump:${path.join(out, 'page')}`],
  { stdio: ['ignore', 'ignore', 'pipe'], timeout: kHangMs });
  if (run.error) throw run.error;
  return fs.readFileSync(path.join(out, 'page.txt'), 'utf8').replace(/\n$/, '').split('\n');
}

async function newPage(url, initScript = null) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.url });
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') page.errors.push(message.text()); });
  await page.goto(url);
  return page;
}

async function layerRows(page) {
  return page.$$eval('#text-layer .row', (rows) => rows.map((row) => row.textContent));
}

// The layer follows keys pressed in quick succession (a seek's) once the
// screen has settled: its rows once they are `expected` (or what they are
// when waiting is given up).
async function settledLayerRows(page, expected) {
  await page.waitForFunction((rows) => {
    const shown = [...document.querySelectorAll('#text-layer .row')].map((row) => row.textContent);
    return JSON.stringify(shown) === JSON.stringify(rows);
  }, expected, { timeout: kHangMs }).catch(() => {});
  return layerRows(page);
}

// Every name in Chromium's own accessibility tree.
async function accessibleNames(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored).map((n) => ({ role: n.role?.value, name: n.name?.value ?? '',
    current: (n.properties || []).some((p) => p.name === 'current' && p.value.value && p.value.value !== 'false') }));
}

const atPlace = (section, top) => (s) => s.place && s.place.section === section && s.place.top === top;

test('a link to newsletter:40 lands there; the layer is the headless dump row for row, selectable and copied, and in the accessibility tree; the address follows paging',
  { timeout: 300000 }, async () => {
    const page = await newPage(`${site.url}?issue=crafted.dat#newsletter:40`);
    const shown = await waitFor(page, atPlace(2, 40), 'the newsletter at line 40');
    assert.equal((await page.evaluate(() => window.vorel.program)), 'reader');
    assert.match(shown.rows[24], /Line: 40\/130 \(30%\)/);
    // The intro never ran.
    assert.ok(!(await page.evaluate(() => performance.getEntriesByName('vorel:intro started').length)));

    const expected = headlessRows('newsletter:40');
    assert.equal(expected.length, 25);
    assert.deepEqual(await settledLayerRows(page, expected), expected);
    assert.deepEqual(shown.rows, expected);

    // The layer lies over the canvas, cell for cell.
    const boxes = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
      return { canvas: box(document.getElementById('screen')), layer: box(document.getElementById('text-layer')) };
    });
    boxes.canvas.forEach((v, i) => assert.ok(Math.abs(v - boxes.layer[i]) < 1, `${boxes.canvas} vs ${boxes.layer}`));

    // Ctrl+A on the screen selects the text, Ctrl+C copies it as shown.
    await page.focus('#screen');
    await page.keyboard.press('Control+KeyA');
    await page.keyboard.press('Control+KeyC');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, expected.map((row) => row.trimEnd()).join('\n'));
    // A drag over the page's first three lines copies those.
    await page.evaluate(() => window.getSelection().removeAllRanges());
    const rows = await page.$$('#text-layer .row');
    const from = await rows[2].boundingBox();
    const to = await rows[4].boundingBox();
    await page.mouse.move(from.x + 1, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + to.width - 2, to.y + to.height / 2, { steps: 5 });
    await page.mouse.up();
    await page.keyboard.press('Control+KeyC');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'News line 40\nNews line 41\nNews line 42');

    // Chromium's accessibility tree holds the page's lines.
    const names = (await accessibleNames(page)).map((n) => n.name);
    for (const line of ['News line 40', 'News line 60']) {
      assert.ok(names.some((n) => n.trim() === line), `${line} not in the accessibility tree`);
    }
    // The live region said where the reader is.
    await page.waitForFunction(() => /Newsletter, line 40 of 130/.test(document.getElementById('announce').textContent),
      null, { timeout: kHangMs });

    // Paging: the address follows, and fetches nothing (a page's icon is
    // fetched again at each change of the address, unless it is inline).
    const requested = [];
    const onRequest = (request) => requested.push(request.url());
    page.on('request', onRequest);
    await page.focus('#screen');
    await page.keyboard.press('PageDown');
    await waitFor(page, atPlace(2, 61), 'the next page');
    // The live region says the new top line.
    await page.waitForFunction(() => document.getElementById('announce').textContent === 'Line 61 of 130: News line 61',
      null, { timeout: kHangMs });
    await page.waitForFunction(() => location.hash === '#newsletter:61', null, { timeout: kHangMs });
    assert.equal(new URL(page.url()).search, '?issue=crafted.dat');
    await page.keyboard.press('Home');
    await page.waitForFunction(() => location.hash === '#newsletter', null, { timeout: kHangMs });
    page.off('request', onRequest);
    assert.deepEqual(requested, [], 'following the place fetched files');

    // The menu: a list of its four entries, the highlighted one current.
    await page.keyboard.press('Escape');
    await waitFor(page, (s) => s.menu && s.menu.highlighted === 2, 'the menu with Newsletter highlighted');
    await page.waitForFunction(() => location.hash === '', null, { timeout: kHangMs });
    await page.waitForFunction(() => !document.getElementById('menu-entries').hidden, null, { timeout: kHangMs });
    const tree = await accessibleNames(page);
    for (const entry of ['Article', 'Newsletter', 'Memberlist', 'Exit to DOS']) {
      assert.ok(tree.some((n) => n.role === 'listitem' && n.name.includes(entry) || n.name === entry), `${entry} missing`);
    }
    assert.ok(tree.some((n) => n.current && /Newsletter/.test(n.name)) ||
      await page.$eval('#menu-entries li[aria-current="true"]', (li) => li.textContent) === 'Newsletter');
    await page.keyboard.press('ArrowDown');
    await waitFor(page, (s) => s.menu && s.menu.highlighted === 3, 'Memberlist highlighted');
    // A key soon after the last one: the layer follows once the menu has
    // stayed the same for a moment.
    await page.waitForFunction(() => document.querySelector('#menu-entries li[aria-current="true"]')?.textContent === 'Memberlist',
      null, { timeout: kHangMs });
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

test('find brings the viewer to a word deep in the second section and marks it; a missing word is said plainly',
  { timeout: 300000 }, async () => {
    const page = await newPage(`${site.url}?issue=crafted.dat#article`);
    await waitFor(page, atPlace(1, 1), 'the article');
    await page.fill('#find-text', kWord.toUpperCase());
    await page.press('#find-text', 'Enter');
    const found = await waitFor(page, atPlace(2, kDeepLine), `the newsletter at line ${kDeepLine}`);
    assert.match(found.rows[24], new RegExp(`Line: ${kDeepLine}/130`));
    await page.waitForFunction((word) => document.querySelector('#text-layer mark')?.textContent === word,
      kWord, { timeout: kHangMs });
    assert.match(found.rows[2], new RegExp(kWord));
    assert.match(await page.textContent('#find-status'), new RegExp(`line ${kDeepLine}`));
    // The word is the only one of its kind: searching on comes round to it.
    await page.press('#find-text', 'Enter');
    await page.waitForFunction(() => /line 117/.test(document.getElementById('find-status').textContent));

    await page.fill('#find-text', 'xylophone');
    await page.press('#find-text', 'Enter');
    await page.waitForFunction(() => /not in this issue/.test(document.getElementById('find-status').textContent),
      null, { timeout: kHangMs });
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

test('a line past the end lands on the last page, a bad fragment is ignored, and a reload offers to continue where the reader left off',
  { timeout: 300000 }, async () => {
    const page = await newPage(`${site.url}?issue=crafted.dat#newsletter:9999`);
    await waitFor(page, atPlace(2, 130), 'the last page');
    await page.waitForFunction(() => location.hash === '#newsletter:130', null, { timeout: kHangMs });
    await page.focus('#screen');
    await page.keyboard.press('ArrowUp');
    await waitFor(page, atPlace(2, 129), 'line 129');
    // Stored once paging has settled.
    await page.waitForFunction(() => /newsletter:129/.test(localStorage.getItem('vorel:last-read') || ''), null,
      { timeout: kHangMs });

    // Next visit, without a place in the address: the offer.
    await page.goto(`${site.url}?issue=crafted.dat`);
    await page.waitForSelector('#continue:not([hidden])', { timeout: kHangMs });
    assert.match(await page.textContent('#continue-text'), /Newsletter, line 129/);
    await page.click('#continue-yes');
    await waitFor(page, atPlace(2, 129), 'the place continued');

    // "Forget it" forgets.
    await page.goto(`${site.url}?issue=crafted.dat`);
    await page.waitForSelector('#continue:not([hidden])', { timeout: kHangMs });
    await page.click('#continue-forget');
    assert.equal(await page.evaluate(() => localStorage.getItem('vorel:last-read')), null);

    // A bad fragment: the intro plays as usual, no error.
    await page.goto(`${site.url}?issue=crafted.dat#letters:x`);
    await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
    assert.equal(await page.isHidden('#message'), true);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

// The page's text while the viewer pages: the layer's top line (screen row
// 2), the screen's as text-rows.js has it, and what the live region says,
// each with the time it changed (performance.now()).
async function watchText(page) {
  await page.waitForSelector('#text-layer .row', { state: 'attached' });
  await page.evaluate(() => import('./text-rows.js').then(({ subscribe }) => {
    const seen = { layer: [], screen: [], said: [] };
    window.seenText = seen;
    const note = (list, text) => { if (list.at(-1)?.text !== text) list.push({ at: performance.now(), text }); };
    const layerTop = () => document.querySelectorAll('#text-layer .row')[2].textContent.trim();
    new MutationObserver(() => note(seen.layer, layerTop()))
      .observe(document.getElementById('text-layer'), { subtree: true, characterData: true, childList: true });
    new MutationObserver(() => note(seen.said, document.getElementById('announce').textContent))
      .observe(document.getElementById('announce'), { subtree: true, characterData: true, childList: true });
    subscribe((now) => note(seen.screen, (now.rows[2] || '').trim()));
  }));
}

// The viewer at `top`, the layer showing it, the screen unchanged for a while
// (a quiet moment before the next key).
async function settleAt(page, top) {
  await waitFor(page, atPlace(2, top), `the newsletter at line ${top}`);
  await page.waitForFunction((line) => document.querySelectorAll('#text-layer .row')[2]?.textContent.trim() === line,
    `News line ${top}`, { timeout: kHangMs });
  await page.waitForTimeout(1500);
}

async function pageDown(page, times, gapMs) {
  for (let i = 0; i < times; ++i) {
    if (i > 0) await page.waitForTimeout(gapMs);
    await page.keyboard.press('PageDown');
  }
}

test('paging quickly, the layer and the live region wait until the pages stop, then show the screen; a turn after a quiet moment is followed at once',
  { timeout: 300000 }, async () => {
    const page = await newPage(`${site.url}?issue=crafted.dat#newsletter`);
    await watchText(page);
    await settleAt(page, 1);
    await page.focus('#screen');
    // Five pages 0.2 s apart: 22 (after a quiet moment), 43, 64, 85, 106.
    await pageDown(page, 5, 200);
    await waitFor(page, atPlace(2, 106), 'the newsletter at line 106');
    await page.waitForFunction(() => document.querySelectorAll('#text-layer .row')[2].textContent.trim() === 'News line 106',
      null, { timeout: kHangMs });
    const expected = headlessRows('newsletter:106');
    assert.deepEqual(await settledLayerRows(page, expected), expected);
    await page.waitForFunction(() => document.getElementById('announce').textContent === 'Line 106 of 130: News line 106',
      null, { timeout: kHangMs });

    const seen = await page.evaluate(() => window.seenText);
    const shown = (list, line) => list.find((entry) => entry.text === `News line ${line}`);
    for (const top of [22, 43, 64, 85, 106]) assert.ok(shown(seen.screen, top), `the screen never showed line ${top}`);
    // The first page was followed as it came; the ones after it were passed
    // over, by the layer and the live region alike.
    assert.ok(shown(seen.layer, 22), `the layer did not follow the first page: ${JSON.stringify(seen.layer)}`);
    for (const top of [43, 64, 85]) {
      assert.ok(!shown(seen.layer, top), `the layer showed line ${top} while the pages turned quickly`);
    }
    assert.ok(seen.said.some((entry) => entry.text === 'Line 22 of 130: News line 22'), JSON.stringify(seen.said));
    assert.deepEqual(seen.said.filter((entry) => /^Line (43|64|85) /.test(entry.text)), []);
    // The last page came into the layer once the screen had stayed on it.
    const lag = shown(seen.layer, 106).at - shown(seen.screen, 106).at;
    assert.ok(lag >= 400, `the layer followed the last page ${lag} ms after the screen`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

test('after quick paging, Ctrl+A brings the layer up to date at once: the copy is the screen as it is now',
  { timeout: 300000 }, async () => {
    // The layer's top line as Ctrl (the first key of Ctrl+A) finds it,
    // before the page sees the key, and as A finds it once the page has.
    const page = await newPage(`${site.url}?issue=crafted.dat#newsletter`, () => {
      const layerTop = () => document.querySelectorAll('#text-layer .row')[2]?.textContent.trim();
      window.addEventListener('keydown', (event) => {
        if (event.ctrlKey && window.layerTopAtCtrl === null) window.layerTopAtCtrl = layerTop();
      }, true);
      document.addEventListener('keydown', (event) => {
        if (event.ctrlKey && event.code === 'KeyA') window.layerTopAtA = layerTop();
      }, true);
    });
    const expected = headlessRows('newsletter:64');
    // The machine may be slow enough for the layer to have caught up on its
    // own before the keys arrive: then once more.
    let behind = false;
    for (let attempt = 0; attempt < 3 && !behind; ++attempt) {
      if (attempt > 0) await page.keyboard.press('Home');
      await settleAt(page, 1);
      await page.focus('#screen');
      await pageDown(page, 3, 200);
      await page.evaluate(() => { window.layerTopAtCtrl = null; });
      await waitFor(page, atPlace(2, 64), 'the newsletter at line 64');
      await page.keyboard.press('Control+KeyA');
      const { layerTopAtCtrl, layerTopAtA } = await page.evaluate(() =>
        ({ layerTopAtCtrl: window.layerTopAtCtrl, layerTopAtA: window.layerTopAtA }));
      behind = layerTopAtCtrl !== 'News line 64';
      assert.equal(layerTopAtA, 'News line 64');
      await page.keyboard.press('Control+KeyC');
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, expected.map((row) => row.trimEnd()).join('\n'));
    }
    assert.ok(behind, 'the layer never lagged behind the quick pages');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
