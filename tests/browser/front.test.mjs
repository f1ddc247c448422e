// The page's frame around the screen: the keyboard moves between the screen
// and the controls, a fragment typed into the address moves the reader, the
// picture's pixels come out equally wide, nothing shifts while the page
// loads, "Still pictures" holds the menu still and it still works, and axe
// finds nothing in any state at a desktop's and a phone's size.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { kHangMs, launch, pageStatus, pressKey, serve, siteDir, waitForStatus, textScreen as screen, waitForTextScreen as waitFor } from './harness.mjs';

const kModeGraphics = 0x13;
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let browser;
let site;
before(async () => {
  browser = await launch();
  site = await serve(siteDir);
});

after(async () => {
  await browser?.close();
  site?.close();
});

const kPhone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };

async function newPage(url, { contextOptions = {}, initScript = null } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, ...contextOptions });
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') page.errors.push(message.text()); });
  await page.goto(url);
  return page;
}

// From the intro to the reader's menu by keys: one ends the intro, one the
// reader's opening.
async function toMenu(page) {
  await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
  await pressKey(page, 'Space');
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === kModeGraphics, 'the reader in mode 13h');
  await pressKey(page, 'Space');
  await waitFor(page, (s) => s.menu, 'the menu');
  await waitForStatus(page, (s) => s.waitingForKey, 'the menu to wait for a key');
}

async function axeViolations(page, what) {
  await page.addScriptTag({ content: axeSource });
  // Every rule, the experimental one that matches names with labels too.
  const result = await page.evaluate(() => window.axe.run(document,
    { rules: { 'label-content-name-mismatch': { enabled: true } } }));
  return result.violations.map((v) => `${what}: ${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('Tab and Shift+Tab go between the screen and every control, never to the program; the screen shows a focus ring; Esc gives the keys back',
  { timeout: 180000 }, async () => {
    const page = await newPage(site.url);
    await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
    const focused = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);
    assert.equal(await focused(), 'screen');
    const ring = await page.evaluate(() => {
      const style = getComputedStyle(document.getElementById('screen-shown'));
      return { style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
    });
    assert.equal(ring.style, 'solid');
    assert.ok(ring.width >= 2, `a ring to see: ${JSON.stringify(ring)}`);

    const keysBefore = (await pageStatus(page)).keysTaken;
    const reached = [];
    for (let i = 0; i < 14; ++i) {
      await page.keyboard.press('Tab');
      const id = await focused();
      if (id === 'screen') break;
      reached.push(id);
    }
    for (const control of ['find-text', 'open', 'copy-link', 'screenshot', 'fullscreen', 'read-page', 'motion',
      'keys-toggle', 'help-toggle']) {
      assert.ok(reached.includes(control), `Tab reached ${reached.join(', ')}: not ${control}`);
    }
    assert.equal(await focused(), 'screen', `Tab came back to the screen after ${reached.join(', ')}`);
    assert.equal((await pageStatus(page)).keysTaken, keysBefore, 'the program got no Tab');
    // Shift+Tab leaves the screen backwards; Tab comes back.
    await page.keyboard.press('Shift+Tab');
    assert.notEqual(await focused(), 'screen');
    for (let i = 0; i < 3 && await focused() !== 'screen'; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(), 'screen');

    // Esc on a control gives the screen the keys (the program gets not
    // that Esc); a key then reaches the program.
    await page.focus('#copy-link');
    const keysNow = (await pageStatus(page)).keysTaken;
    await page.keyboard.press('Escape');
    assert.equal(await focused(), 'screen');
    await pressKey(page, 'PageDown');
    await page.waitForTimeout(300);
    assert.equal((await pageStatus(page)).keysTaken, keysNow + 2, 'PgDn went to the program, the Esc did not');
    await waitForStatus(page, (s) => s.program === 'reader', 'the key to end the intro');
    // "?" opens the help, Esc closes it.
    await page.click('#help-toggle');
    assert.equal(await page.isVisible('#help'), true);
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('#help'), false);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

test('a fragment typed into the address moves the reader there; one that names no place is put back; the page says what it opens',
  { timeout: 180000 }, async () => {
    const page = await newPage(`${site.url}#newsletter:40`, { initScript: () => {
      window.vorelNotes = [];
      document.addEventListener('DOMContentLoaded', () => {
        const note = document.getElementById('screen-note');
        new MutationObserver(() => window.vorelNotes.push(note.textContent))
          .observe(note, { childList: true, characterData: true, subtree: true });
      });
    } });
    await waitFor(page, (s) => s.place && s.place.name === 'newsletter' && s.place.top === 40, 'newsletter:40');
    const ms = await page.evaluate(() => performance.now());
    console.log(`# #newsletter:40: the place shown ${Math.round(ms)} ms after navigation (page clock at the check)`);
    await page.waitForFunction(() => document.getElementById('screen-note').textContent === '', null, { timeout: kHangMs });
    assert.deepEqual(await page.evaluate(() => window.vorelNotes), ['Opening Newsletter, line 40…', '']);
    // The address follows a settled reader, not each page; hidden, at once.
    await page.waitForFunction(() => location.hash === '#newsletter:40', null, { timeout: kHangMs });
    await page.focus('#screen');
    const pressed = Date.now();
    await pressKey(page, 'PageDown');
    await waitFor(page, (s) => s.place && s.place.top === 61, 'the next page');
    const hash = await page.evaluate(() => location.hash);
    // (Within the second the page waits for the reader to page on.)
    if (Date.now() - pressed < 900) assert.equal(hash, '#newsletter:40', 'not yet: the reader may page on');
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.equal(await page.evaluate(() => location.hash), '#newsletter:61', 'hidden: the address is the place');
    await page.evaluate(() => { delete document.hidden; });
    await page.evaluate(() => { location.hash = '#memberlist'; });
    await waitFor(page, (s) => s.place && s.place.name === 'memberlist' && s.place.top === 1, 'the memberlist');
    await page.waitForFunction(() => /Memberlist, line 1 of/.test(document.getElementById('screen').getAttribute('aria-label')),
      null, { timeout: kHangMs });
    assert.equal(await page.evaluate(() => document.getElementById('screen-note').textContent), '');
    await page.evaluate(() => { location.hash = '#nowhere'; });
    await page.waitForFunction(() => location.hash === '#memberlist', null, { timeout: kHangMs });
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

// Where the colour crosses half way between two flat runs of a row: the
// edges between the display's pixels, in the screenshot's pixels.
function edgeWidths(shot, source, sourceWidth, sourceRow, shownWidth) {
  const lum = (d, i) => d[i * 4] * 0.3 + d[i * 4 + 1] * 0.59 + d[i * 4 + 2] * 0.11;
  const scale = shownWidth / sourceWidth;
  const edges = [];
  for (let x = 2; x < sourceWidth - 2; ++x) {
    const at = (dx) => lum(source, sourceRow * sourceWidth + x + dx);
    if (at(-2) !== at(-1) || at(0) !== at(1) || Math.abs(at(0) - at(-1)) < 60) continue;
    const mid = (at(0) + at(-1)) / 2;
    const expected = x * scale;
    for (let i = Math.floor(expected - 3); i <= Math.ceil(expected + 2); ++i) {
      if (i < 0 || i + 1 >= shot.width) continue;
      const a = lum(shot.data, shot.row * shot.width + i) - mid;
      const b = lum(shot.data, shot.row * shot.width + i + 1) - mid;
      if (a === 0 || Math.sign(a) !== Math.sign(b)) {
        edges.push({ x, at: i + 0.5 + a / (a - b) });
        break;
      }
    }
  }
  // Each run between two edges, in the display's pixels: a whole number.
  return edges.slice(1).map((edge, k) => ({ pixels: edge.x - edges[k].x, measured: (edge.at - edges[k].at) / scale }));
}

for (const viewport of [{ width: 1280, height: 800 }, { width: 1920, height: 1080 }]) {
  test(`at ${viewport.width}x${viewport.height} the menu's pixels come out equally wide (whole multiples, then smooth)`,
    { timeout: 180000 }, async () => {
      // Held still, the screenshot and the canvas show the same colours.
      const page = await newPage(site.url, { contextOptions: { viewport, deviceScaleFactor: 1 },
        initScript: () => localStorage.setItem('vorel.still-pictures', 'on') });
      await toMenu(page);
      await page.waitForTimeout(3000);
      const box = await page.locator('#screen-shown').boundingBox();
      const png = await page.screenshot({ clip: { x: Math.round(box.x), y: Math.round(box.y),
        width: Math.floor(box.width), height: Math.floor(box.height) } });
      const result = await page.evaluate(async ({ b64, shownWidth }) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        shot.drawImage(bitmap, 0, 0);
        const canvas = document.getElementById('screen');
        const source = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        const rows = [];
        for (let y = 20; y < canvas.height; y += 9) {
          const row = Math.floor((y + 0.5) * bitmap.height / canvas.height);
          rows.push({ y, shot: { width: bitmap.width, row, data: [...shot.getImageData(0, row, bitmap.width, 1).data] } });
        }
        return { width: canvas.width, source: [...source.data], rows, shownWidth };
      }, { b64: png.toString('base64'), shownWidth: box.width });
      const runs = [];
      for (const { y, shot } of result.rows) {
        const rowShot = { width: shot.width, row: 0, data: shot.data };
        runs.push(...edgeWidths(rowShot, result.source, result.width, y, result.shownWidth));
      }
      assert.ok(runs.length >= 20, `edges enough to measure: ${runs.length}`);
      const worst = Math.max(...runs.map((r) => Math.abs(r.measured - r.pixels)));
      console.log(`# ${viewport.width}x${viewport.height}: scale ${JSON.stringify((await pageStatus(page)).scale)}, ` +
        `${runs.length} runs, the widest error ${worst.toFixed(3)} of a display pixel`);
      assert.ok(worst < 0.15, `every run a whole number of display pixels wide: off by up to ${worst.toFixed(3)}`);
      await page.context().close();
    });
}

for (const [name, options] of [['a desktop', {}], ['a phone, the keys on the screen', kPhone]]) {
  test(`on ${name}, nothing shifts from the first paint to the menu`, { timeout: 180000 }, async () => {
    const page = await newPage(site.url, { contextOptions: options, initScript: () => {
      window.vorelShifts = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          window.vorelShifts.push({ value: entry.value, sources: (entry.sources || []).map((s) => s.node?.id || s.node?.nodeName) });
        }
      }).observe({ type: 'layout-shift', buffered: true });
    } });
    await toMenu(page);
    const shifts = await page.evaluate(() => window.vorelShifts);
    assert.deepEqual(shifts, []);
    await page.context().close();
  });
}

test('with reduced motion asked for, the menu holds still and still answers its keys; the choice is the reader\'s and remembered',
  { timeout: 180000 }, async () => {
    const page = await newPage(site.url, { contextOptions: { reducedMotion: 'reduce' } });
    await waitForStatus(page, (s) => s.program === 'intro', 'the intro');
    assert.equal(await page.getAttribute('#motion', 'aria-pressed'), 'true');
    await toMenu(page);
    const pixels = () => page.evaluate(() => document.getElementById('screen-shown').toDataURL());
    await page.waitForTimeout(3000);
    const first = await pixels();
    await page.waitForTimeout(700);
    assert.ok(first === await pixels(), 'the title holds still');
    await pressKey(page, 'ArrowDown');
    await waitFor(page, (s) => s.menu && s.menu.highlighted === 2, 'the second entry lit');
    await waitForStatus(page, (s) => s.waitingForKey, 'the menu to wait again');
    await page.waitForTimeout(500);
    const moved = await pixels();
    assert.ok(moved !== first, 'the highlight moved on the screen');
    await page.waitForTimeout(700);
    assert.ok(moved === await pixels(), 'and holds still again');
    // Started again by the reader: remembered over reduced motion.
    await page.click('#motion');
    assert.equal(await page.getAttribute('#motion', 'aria-pressed'), 'false');
    await page.reload();
    await waitForStatus(page, (s) => s.program === 'intro', 'the intro');
    assert.equal(await page.getAttribute('#motion', 'aria-pressed'), 'false');
    assert.equal((await pageStatus(page)).still, false);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

for (const [name, options] of [['a desktop', {}], ['a phone', kPhone]]) {
  test(`axe finds nothing on ${name} in the intro, the menu, the viewer and after the reader has ended`,
    { timeout: 240000 }, async () => {
      const page = await newPage(site.url, { contextOptions: options });
      const found = [];
      await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
      found.push(...await axeViolations(page, 'intro'));
      await toMenu(page);
      found.push(...await axeViolations(page, 'menu'));
      await page.click('#help-toggle');
      found.push(...await axeViolations(page, 'help'));
      // The first Esc closes the help, the second gives the screen the keys.
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      await pressKey(page, 'Enter');
      await waitFor(page, (s) => s.place && s.place.section === 1, 'the first section');
      await waitForStatus(page, (s) => s.waitingForKey, 'the viewer to wait');
      await page.waitForTimeout(600);
      if (options.isMobile) assert.equal(await page.isVisible('#reading'), true, 'the reading view on a phone');
      found.push(...await axeViolations(page, options.isMobile ? 'reading view' : 'viewer'));
      // On a phone the first Esc leaves the reading view for the picture.
      if (options.isMobile) {
        await page.keyboard.press('Escape');
        await page.waitForSelector('#reading', { state: 'hidden', timeout: kHangMs });
        await waitForStatus(page, (s) => s.waitingForKey && !s.seeking, 'the viewer to wait');
      }
      await pressKey(page, 'Escape');
      await waitFor(page, (s) => s.menu, 'the menu again');
      await waitForStatus(page, (s) => s.waitingForKey, 'the menu to wait');
      for (let i = 0; i < 3; ++i) await pressKey(page, 'ArrowDown');
      await waitFor(page, (s) => s.menu && s.menu.highlighted === 4, 'Exit to DOS lit');
      await waitForStatus(page, (s) => s.waitingForKey, 'the menu to wait');
      await pressKey(page, 'Enter');
      await waitForStatus(page, (s) => s.ended && s.program === 'reader', 'the reader to end');
      await page.waitForFunction(() => /Exit to DOS/.test(document.getElementById('ended-text').textContent), null,
        { timeout: kHangMs });
      await page.waitForFunction(() => /ended/.test(document.getElementById('screen').getAttribute('aria-label')), null,
        { timeout: kHangMs });
      found.push(...await axeViolations(page, 'ended'));
      assert.deepEqual(found, []);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
}
