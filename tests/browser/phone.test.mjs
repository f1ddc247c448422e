// The web edition on a phone: Chromium's mobile emulation (a touch screen, a
// phone's viewport, held upright and turned). Taps and swipes alone read an
// issue; the keys on the screen send what the keyboard sends; the reading
// view holds the text screen's text; the site works offline and a new build
// replaces the old one whole.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  expectScreen, headlessRun, launch, menuDumps, openPage, pageStatus, root, serve, siteDir, tempDir,
  touchMove, waitForScreen, waitForStatus, kHangMs,
} from './harness.mjs';

// A key on the screen by its name (the key script's): an arrow's name holds
// its arrow too ("↑ Up"), as its label shows it.
function keyButton(page, key) {
  return page.getByRole('button', { name: new RegExp(`^(. )?${key}$`) });
}

const kModeText = 0x03;
const kModeGraphics = 0x13;
const sampleIssue = path.join(siteDir, 'Vorel.dat');
const kPhone = { hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const kUpright = { width: 390, height: 844 };
const kTurned = { width: 844, height: 390 };
// The menu's entries on the 320x200 picture: a point inside each frame
// (columns 91..225; rows 91..106, 107..122, 123..138, 139..154).
const kEntryPoint = { newsletter: { x: 158, y: 114 }, exit: { x: 158, y: 146 } };
// The on-screen keys, by their accessible names.
const kKeyNames = ['Up', 'Down', 'PgUp', 'PgDn', 'Home', 'End', 'Enter', 'Esc'];
// Screen rows the reading view shows (counted from 1): the title, the page,
// the status; rows 2 and 24 are the frame's rules.
const kReadingRows = [1, ...Array.from({ length: 21 }, (_, i) => 3 + i), 25];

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

async function openPhone(url, viewport, options = {}) {
  return openPage(browser, url, viewport, { contextOptions: { ...kPhone, ...options } });
}

// A tap on a point of the 320x200 picture, wherever the page shows it.
async function tapPicture(page, point) {
  const box = await page.locator('#screen').boundingBox();
  await page.touchscreen.tap(box.x + (point.x + 0.5) * box.width / 320, box.y + (point.y + 0.5) * box.height / 200);
}

async function noSideways(page, where) {
  const sizes = await page.evaluate(() => ({ scroll: document.documentElement.scrollWidth, width: innerWidth }));
  assert.ok(sizes.scroll <= sizes.width, `${where}: the page scrolls sideways: ${JSON.stringify(sizes)}`);
}

// The reading view's rows by screen row, as text.
async function readingRows(page) {
  return page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#reading [data-row]')]
    .map((element) => [element.dataset.row, element.textContent])));
}

// The rows of a headless text dump the reading view shows, trailing blanks aside.
function dumpRows(file) {
  const rows = fs.readFileSync(file, 'utf8').split('\n');
  return Object.fromEntries(kReadingRows.map((row) => [String(row), rows[row - 1].trimEnd()]));
}

async function waitForReading(page, expected, what) {
  const started = Date.now();
  for (;;) {
    const shown = await readingRows(page);
    if (JSON.stringify(shown) === JSON.stringify(expected)) return;
    if (Date.now() - started > kHangMs) {
      assert.deepEqual(shown, expected, `the reading view never showed ${what}`);
    }
    await page.waitForTimeout(50);
  }
}

for (const [name, viewport] of [['upright', kUpright], ['turned', kTurned]]) {
  test(`a phone held ${name}: taps and swipes alone go from the intro to a section's next page, back and out`,
    { timeout: 300000 }, async () => {
      const viewer = headlessRun('reader', ['--data', sampleIssue],
        'Space wait:1500 Down Enter wait:2500 dump:first PgDn wait:500 dump:next Down Down Down wait:500 dump:lines',
        `phone-viewer-${name}`);
      const page = await openPhone(site.url, viewport);
      const cdp = await page.context().newCDPSession(page);

      await waitForStatus(page, (s) => s.program === 'intro' && s.mode === kModeGraphics && s.framesShown > 0,
        'the intro');
      await noSideways(page, 'the intro');
      for (const key of kKeyNames) {
        const button = keyButton(page, key);
        assert.ok(await button.isVisible(), `the key ${key} is on the screen`);
        const box = await button.boundingBox();
        assert.ok(box.width >= 44 && box.height >= 44, `${key} is large enough for a thumb: ${JSON.stringify(box)}`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width &&
          box.y + box.height <= viewport.height, `${key} lies on the screen: ${JSON.stringify(box)}`);
      }

      // A tap is a key: the intro ends with its credit line and the reader
      // starts; a tap during its opening brings the menu.
      await tapPicture(page, { x: 160, y: 100 });
      await waitForStatus(page, (s) => s.program === 'reader' && s.mode === kModeGraphics, 'the reader');
      assert.match((await pageStatus(page)).lastText, /Coded and Drawn by/);
      await expectScreen(page, 'menu', menuDumps(sampleIssue, `phone-menu-${name}`));
      await tapPicture(page, { x: 20, y: 20 });
      await waitForScreen(page, 'menu');
      await noSideways(page, 'the menu');

      // The Newsletter entry: Down and Enter, the highlight read from the machine.
      const keysBefore = (await pageStatus(page)).keysTaken;
      await tapPicture(page, kEntryPoint.newsletter);
      await waitForStatus(page, (s) => s.mode === kModeText && s.waitingForKey, 'the viewer');
      assert.equal((await pageStatus(page)).keysTaken - keysBefore, 4, 'Down and Enter, each down and up');
      await waitForReading(page, dumpRows(path.join(viewer, 'first.txt')), "the Newsletter's first page");
      assert.equal(await page.isVisible('#reading'), true, 'the reading view is shown');
      const type = await page.evaluate(() => [...document.querySelectorAll('#reading [data-row]')]
        .map((element) => parseFloat(getComputedStyle(element).fontSize)));
      assert.ok(Math.min(...type) >= 14, `the reading view's type is at least 14 px: ${type}`);
      const fits = await page.evaluate(() => {
        const rows = document.querySelector('#reading .page-rows');
        return rows.scrollHeight <= rows.clientHeight;
      });
      assert.ok(fits, 'all 21 rows of the page are on the screen');
      await noSideways(page, 'the reading view');

      // A quick swipe up: the next page; a slow drag up by three rows: three lines.
      const area = await page.locator('#reading').boundingBox();
      const middle = { x: area.x + area.width / 2, y: area.y + area.height / 2 };
      await touchMove(cdp, { x: middle.x, y: middle.y + 120 }, { x: middle.x, y: middle.y - 120 }, 120);
      await waitForReading(page, dumpRows(path.join(viewer, 'next.txt')), 'the next page');
      const line = await page.evaluate(() =>
        parseFloat(getComputedStyle(document.querySelector('#reading .page-rows')).lineHeight));
      await touchMove(cdp, middle, { x: middle.x, y: middle.y - line * 3.5 }, 1800, 12);
      await waitForReading(page, dumpRows(path.join(viewer, 'lines.txt')), 'three lines further');

      // Esc on the screen: back to the menu, the Newsletter still chosen.
      await keyButton(page, 'Esc').tap();
      await waitForStatus(page, (s) => s.mode === kModeGraphics && s.waitingForKey, 'the menu again');
      assert.equal(await page.isVisible('#reading'), false, 'the picture is back for the graphics');
      await expectScreen(page, 'menu-2', menuDumps(sampleIssue, `phone-menu2-${name}`, 'Down'));
      await waitForScreen(page, 'menu-2');

      // EXIT TO DOS: the reader ends, its DOS screen stays.
      await tapPicture(page, kEntryPoint.exit);
      await waitForStatus(page, (s) => s.ended, 'the reader to end');
      const end = await pageStatus(page);
      assert.equal(end.exitCode, 0);
      assert.equal(end.mode, kModeText, 'the DOS screen');
      assert.ok(await page.isVisible('#restart'), 'the page offers to start again');
      await noSideways(page, 'the end');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
}

test('the keys on the screen send what the keyboard sends; on a desktop they come with a toggle',
  { timeout: 300000 }, async () => {
    // The buttons' names are the headless key script's names of the same keys.
    const keys = ['PgDn', 'End', 'Up', 'PgUp', 'Home', 'Down'];
    const viewer = headlessRun('reader', ['--data', sampleIssue],
      `Space wait:1500 Enter wait:2500 ${keys.map((key, i) => `${key} wait:300 dump:k${i}`).join(' ')}`,
      'phone-keys');
    const page = await openPhone(site.url, kUpright);
    await waitForStatus(page, (s) => s.program === 'intro' && s.mode === kModeGraphics, 'the intro');
    const press = async (name) => {
      const before = (await pageStatus(page)).keysTaken;
      await keyButton(page, name).tap();
      await waitForStatus(page, (s) => s.keysTaken >= before + 2, `the program to take ${name}`);
    };
    await press('Enter');  // any key ends the intro
    await waitForStatus(page, (s) => s.program === 'reader' && s.mode === kModeGraphics, 'the reader');
    await press('Esc');  // any key ends the opening
    await waitForStatus(page, (s) => s.waitingForKey, 'the menu');
    await press('Enter');
    await waitForStatus(page, (s) => s.mode === kModeText && s.waitingForKey, 'the viewer');
    for (const [i, name] of keys.entries()) {
      await press(name);
      await waitForReading(page, dumpRows(path.join(viewer, `k${i}.txt`)), `the page after ${name}`);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();

    // The smallest phone: nothing sideways, every key on the screen and large enough.
    const small = await openPhone(site.url, { width: 320, height: 568 });
    await waitForStatus(small, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
    await noSideways(small, '320 px wide');
    for (const key of kKeyNames) {
      const box = await keyButton(small, key).boundingBox();
      assert.ok(box.width >= 44 && box.height >= 44 && box.x + box.width <= 320 && box.y + box.height <= 568,
        `${key} on a 320x568 screen: ${JSON.stringify(box)}`);
    }
    await small.context().close();

    // A mouse and a keyboard: no keys on the screen until asked for.
    const desk = await openPage(browser, site.url);
    await waitForStatus(desk, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
    assert.equal(await keyButton(desk, 'PgDn').isVisible(), false);
    await desk.click('#keys-toggle');
    assert.equal(await keyButton(desk, 'PgDn').isVisible(), true);
    assert.equal(await desk.getAttribute('#keys-toggle', 'aria-pressed'), 'true');
    assert.equal(await desk.evaluate(() => document.activeElement?.id), 'screen', 'the keyboard stays with the program');
    assert.equal((await pageStatus(desk)).program, 'intro', 'the toggle is no key');
    await desk.context().close();
  });

// Copies the built site, with a service worker stamped as build-web.sh does.
function copySite(dir, change = null) {
  for (const file of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, file), path.join(dir, file));
  if (change) change(dir);
  fs.copyFileSync(path.join(root, 'site/sw.js'), path.join(dir, 'sw.js'));
  execFileSync('node', [path.join(root, 'scripts/stamp-service-worker.mjs'), dir], { stdio: 'ignore' });
  return /const kBuild = '(\w+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
}

async function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}

// Polls an async condition in the page until it holds.
async function waitUntil(page, condition, arg, what) {
  const started = Date.now();
  while (!(await page.evaluate(condition, arg))) {
    assert.ok(Date.now() - started < kHangMs, `waiting for ${what}`);
    await page.waitForTimeout(100);
  }
}

async function waitForControl(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: kHangMs });
}

test('offline: a second visit needs no network; a new build replaces the old one whole, a half-copied one is refused', { timeout: 300000 },
  async () => {
    const dir = tempDir('offline-site');
    const first = copySite(dir);
    const served = await serve(dir);
    try {
      const page = await openPhone(served.url, kUpright);
      await waitForControl(page);
      assert.deepEqual(await cacheNames(page), [`vorel-digest-${first}`]);

      // The network cut: the page, the intro, and after a tap the reader and
      // its sample issue all come from the cache.
      await page.context().setOffline(true);
      await page.reload();
      await waitForStatus(page, (s) => s.program === 'intro' && s.mode === kModeGraphics && s.framesShown > 0,
        'the intro, offline');
      await tapPicture(page, { x: 160, y: 100 });
      await waitForStatus(page, (s) => s.program === 'reader' && s.mode === kModeGraphics, 'the reader, offline');
      await tapPicture(page, { x: 160, y: 100 });
      await waitForStatus(page, (s) => s.program === 'reader' && s.waitingForKey, 'the menu, offline');
      assert.deepEqual(page.errors, []);
      await page.context().setOffline(false);

      // A half-copied update: a file that is not the new build's. Nothing
      // changes: the old build stays, whole.
      const broken = copySite(dir, (d) => fs.appendFileSync(path.join(d, 'style.css'), '/* build 2 */\n'));
      fs.appendFileSync(path.join(dir, 'page.js'), '// not build 2\n');
      await page.reload();
      await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
      const failed = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update().catch(() => {});
        for (let i = 0; i < 200 && registration.installing; ++i) await new Promise((r) => setTimeout(r, 50));
        return { waiting: registration.waiting !== null, caches: await caches.keys() };
      });
      assert.deepEqual(failed, { waiting: false, caches: [`vorel-digest-${first}`] }, `build ${broken} refused`);
      assert.equal(await page.isVisible('#update'), false);

      // The new build, whole: its worker waits, the page offers it, and
      // taking it drops the old build's cache.
      const second = copySite(dir, (d) => fs.appendFileSync(path.join(d, 'style.css'), '/* build 2 */\n'));
      assert.notEqual(second, first);
      await page.reload();
      await page.waitForSelector('#update:not([hidden])', { timeout: kHangMs });
      await page.evaluate(() => { window.vorelOldBuild = true; });
      await page.getByRole('button', { name: 'Update the page' }).tap();
      // The page loads itself again, under the new build's worker. (The
      // first wait is a plain one: waitForFunction takes a promise for true.)
      await page.waitForFunction(() => !window.vorelOldBuild, null, { timeout: kHangMs, polling: 100 });
      await waitUntil(page, async (name) => {
        const registration = await navigator.serviceWorker.getRegistration();
        return navigator.serviceWorker.controller !== null && !registration?.waiting &&
          !registration?.installing && registration?.active?.state === 'activated' &&
          (await caches.keys()).join() === name;
      }, `vorel-digest-${second}`, 'the new build in charge, alone');
      await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the new build');
      // What the cache holds is the new build, file for file.
      const held = await page.evaluate(async (name) => {
        const cache = await caches.open(name);
        const files = {};
        for (const request of await cache.keys()) {
          files[new URL(request.url).pathname.slice(1)] = (await (await cache.match(request)).arrayBuffer()).byteLength;
        }
        files['style.css'] = await (await cache.match('style.css')).text();
        return files;
      }, `vorel-digest-${second}`);
      assert.match(held['style.css'], /build 2/);
      for (const file of fs.readdirSync(dir).filter((f) => f !== 'sw.js' && f !== 'style.css')) {
        assert.equal(held[file], fs.statSync(path.join(dir, file)).size, `${file} of the new build`);
      }
      assert.deepEqual(page.errors, []);
      await page.context().close();
    } finally {
      served.close();
    }
  });
