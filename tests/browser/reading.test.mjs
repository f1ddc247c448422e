// The reading view on phones of every common size, upright and turned
// (Chromium's mobile emulation): the open section flows as one column of
// blocks; PgDn from the first line reaches the last with every line seen on
// the way; the page never scrolls sideways; prose is at least 16 px; a
// preformatted line is never wrapped; a line's address opens with that line
// in view; leaving the view brings the viewer's top line to the first line
// that was in view; find twice reaches the second match and marks it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { kHangMs, launch, openPage, serve, siteDir, waitForStatus } from './harness.mjs';

const kModeText = 0x03;
const kPhone = { hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const kSizes = [[320, 568], [360, 640], [375, 667], [390, 844], [667, 375], [844, 390]];

let browser;
let site;
before(async () => {
  assert.ok(fs.existsSync(path.join(siteDir, 'sw.js')), `no site in ${siteDir}: run scripts/build-web.sh`);
  browser = await launch();
  site = await serve(siteDir);
});

after(async () => {
  await browser?.close();
  site?.close();
});

async function waitFor(page, predicate, what, arg) {
  const started = Date.now();
  for (;;) {
    const value = await page.evaluate(predicate, arg);
    if (value) return value;
    if (Date.now() - started > kHangMs) assert.fail(`never: ${what}`);
    await page.waitForTimeout(50);
  }
}

// Opens the page at `fragment` on a phone of `size` and waits for the
// reading view to show the section.
async function openReading([width, height], fragment) {
  const page = await openPage(browser, `${site.url}${fragment}`, { width, height }, { contextOptions: kPhone });
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === kModeText && s.waitingForKey && !s.seeking,
    'the viewer');
  await waitFor(page, () => !document.getElementById('reading').hidden &&
    document.querySelectorAll('#reading .reading-text .line').length > 0, 'the reading view');
  return page;
}

// What the view shows now: the lines in view, the first of them, sideways
// overflow, and type sizes.
function viewFacts() {
  const text = document.querySelector('#reading .reading-text');
  const box = text.getBoundingClientRect();
  const seen = [];
  for (const line of text.querySelectorAll('.line[data-line]')) {
    const rects = [...line.getClientRects()];
    if (rects.length === 0) rects.push(line.getBoundingClientRect());
    // Every row of the line is in view (a wrapped paragraph line counts
    // once all its rows have been seen, over one or more screens).
    if (rects.some((r) => r.top >= box.top - 1 && r.bottom <= box.bottom + 1)) seen.push(Number(line.dataset.line));
  }
  return {
    seen,
    scrollTop: text.scrollTop,
    pageSideways: document.documentElement.scrollWidth > innerWidth,
    textSideways: text.scrollWidth > text.clientWidth,
    prose: [...text.querySelectorAll('.para')].map((p) => parseFloat(getComputedStyle(p).fontSize)),
    wrapped: [...text.querySelectorAll('.pre .line')]
      .filter((line) => new Set([...line.getClientRects()].map((r) => Math.round(r.top))).size > 1).length,
    last: Math.max(...[...text.querySelectorAll('.line[data-line]')].map((line) => Number(line.dataset.line))),
    status: document.querySelector('#reading .reading-status').textContent,
  };
}

for (const size of kSizes) {
  test(`${size[0]}x${size[1]}: PgDn reaches the last line of each section, every line seen`, { timeout: 300000 },
    async () => {
      for (const section of ['article', 'newsletter', 'memberlist']) {
        const page = await openReading(size, `#${section}`);
        const seen = new Set();
        let facts = await page.evaluate(viewFacts);
        assert.match(facts.status, /, line 1 of \d+$/);
        assert.ok(facts.prose.every((px) => px >= 16), `prose at ${facts.prose}`);
        for (let presses = 0; ; ++presses) {
          assert.equal(facts.pageSideways, false, `${section}: the page scrolls sideways`);
          assert.equal(facts.textSideways, false, `${section}: the column scrolls sideways`);
          assert.equal(facts.wrapped, 0, `${section}: a preformatted line is wrapped`);
          facts.seen.forEach((line) => seen.add(line));
          const before = facts.scrollTop;
          await page.keyboard.press('PageDown');
          await page.waitForTimeout(30);
          facts = await page.evaluate(viewFacts);
          if (facts.scrollTop === before) break;
          assert.ok(presses < 500, 'PgDn ends');
        }
        facts.seen.forEach((line) => seen.add(line));
        const all = await page.evaluate(() => [...document.querySelectorAll('#reading .line[data-line]')]
          .map((line) => Number(line.dataset.line)));
        const missed = all.filter((line) => !seen.has(line));
        assert.deepEqual(missed, [], `${section}: lines never in view`);
        assert.ok(seen.has(facts.last), `${section}: the last line`);
        assert.deepEqual(page.errors, []);
        await page.context().close();
      }
    });
}

test('#newsletter:40 opens with line 40 in view; leaving brings the viewer there', { timeout: 300000 }, async () => {
  const page = await openReading([390, 844], '#newsletter:40');
  const facts = await page.evaluate(viewFacts);
  assert.ok(facts.seen.includes(40), `line 40 in view: ${facts.seen}`);
  // Two screens on: the first line in view is what leaving keeps.
  await page.keyboard.press('PageDown');
  await page.keyboard.press('PageDown');
  await page.waitForTimeout(300);
  const status = (await page.evaluate(viewFacts)).status;
  const first = Number(/line (\d+) of/.exec(status)[1]);
  assert.ok(first > 40, status);
  await waitFor(page, (line) => location.hash === `#newsletter:${line}`, 'the address names the first line', first);
  const firstText = await page.evaluate((line) =>
    document.querySelector(`#reading .line[data-line="${line}"]`).textContent.trim(), first);
  await page.keyboard.press('Escape');
  await waitFor(page, () => document.getElementById('reading').hidden, 'the reading view left');
  // The viewer's first page row (screen row 3, in the text layer) is that line.
  await waitFor(page, (text) => {
    const row = document.querySelectorAll('#text-layer .row')[2];
    return row && row.textContent.includes(text) && !window.vorel.seeking;
  }, `the viewer's top line at line ${first} ("${firstText}")`, firstText);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('find twice while reading reaches the second match and marks it', { timeout: 300000 }, async () => {
  const page = await openReading([360, 640], '#article');
  const input = page.getByRole('searchbox', { name: 'Find in the issue' }).first();
  await input.fill('pizza');
  await input.press('Enter');
  const first = await waitFor(page, () => {
    const mark = document.querySelector('#reading mark');
    return mark && Number(mark.closest('.line').dataset.line);
  }, 'the first match marked');
  await input.press('Enter');
  const second = await waitFor(page, (before) => {
    const mark = document.querySelector('#reading mark');
    const line = mark && Number(mark.closest('.line').dataset.line);
    return line > before ? line : 0;
  }, 'the second match marked', first);
  assert.ok(second > first);
  const said = await page.evaluate(() => document.querySelector('#reading .reading-find-status').textContent);
  assert.equal(said, `“pizza”: Article, line ${second}.`);
  const inView = (await page.evaluate(viewFacts)).seen;
  assert.ok(inView.includes(second), `the match in view: ${inView}`);
  assert.equal(await page.locator('#reading mark').count(), 1);
  await page.context().close();
});

test('screen readers hear a row of drawing characters named, not spelled', { timeout: 300000 }, async () => {
  // A desktop: the picture and its text layer. The article opens with a
  // double frame: its top edge, then a row of text between its sides.
  const page = await openPage(browser, `${site.url}#article`);
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === kModeText && s.waitingForKey && !s.seeking,
    'the viewer');
  const rows = await waitFor(page, () => {
    const layer = [...document.querySelectorAll('#text-layer .row')];
    return layer.length === 25 && layer[2].textContent.includes('╔') &&
      layer.slice(1, 4).map((row) => row.getAttribute('aria-label'));
  }, 'the article in the text layer');
  assert.deepEqual(rows, ['rule', 'frame', "F R O S T B Y T E ' 9 5 · A P A R T Y R E P O R T"]);
  await page.context().close();
});

test('A− and A+ set the type from 14 px up, remembered; Copy link is on the smallest screen', { timeout: 300000 },
  async () => {
    const page = await openReading([320, 568], '#memberlist');
    const size = () => page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('#reading .para')).fontSize));
    assert.equal(await size(), 16);
    const smaller = page.getByRole('button', { name: 'Smaller text' });
    await smaller.click();
    assert.equal(await size(), 14);
    assert.equal(await smaller.isDisabled(), true, 'never below 14 px');
    await page.getByRole('button', { name: 'Larger text' }).click();
    await page.getByRole('button', { name: 'Larger text' }).click();
    assert.equal(await size(), 18);
    const copy = await page.locator('#reading').getByRole('button', { name: 'Copy link' }).boundingBox();
    assert.ok(copy && copy.x >= 0 && copy.y >= 0 && copy.x + copy.width <= 320 && copy.y + copy.height <= 568,
      `Copy link on the screen: ${JSON.stringify(copy)}`);
    await page.reload();
    await waitForStatus(page, (s) => s.program === 'reader' && s.mode === kModeText && s.waitingForKey, 'the viewer');
    await waitFor(page, () => document.querySelectorAll('#reading .reading-text .para').length > 0, 'the reading view');
    assert.equal(await size(), 18, 'the size is remembered');
    await page.context().close();
  });
