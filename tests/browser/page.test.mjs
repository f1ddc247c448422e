// The web edition in a real browser: the page built by scripts/build-web.sh,
// served on 127.0.0.1 and driven in Debian's chromium. What the canvas shows
// is compared with headless dumps of the native programs, pixel for pixel
// where the screen holds still.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  binDir, buildIssue, canvasPixels, compareScreen, expectScreen, headlessRun, launch, menuDumps, openPage,
  pageStatus, pressKey, serve, siteDir, tempDir, waitForScreen, waitForStatus,
} from './harness.mjs';

const kModeText = 0x03;
const kModeGraphics = 0x13;
const kPixels320 = 320 * 200;
const sampleIssue = path.join(siteDir, 'Vorel.dat');

let browser;
let site;
before(async () => {
  assert.ok(fs.existsSync(path.join(siteDir, 'index.html')), `no site in ${siteDir}: run scripts/build-web.sh`);
  assert.ok(fs.existsSync(path.join(binDir, 'reader')), `no native programs in ${binDir}`);
  browser = await launch();
  site = await serve(siteDir);
});

after(async () => {
  await browser?.close();
  site?.close();
});

// Reaches the reader's menu once the reader has started.
async function toMenu(page, expectedName) {
  await waitForStatus(page, (s) => s.program === 'reader' && !s.ended && s.mode === kModeGraphics,
    'the reader in mode 13h');
  await pressKey(page, 'Space');
  await waitForScreen(page, expectedName);
}

test('intro, menu and viewer as the headless programs show them; keys reach the program and never scroll the page',
  { timeout: 300000 }, async () => {
    const introDir = headlessRun('intro', [],
      'wait:4000 dump:a wait:45 dump:b wait:90 dump:c wait:135 dump:d wait:180 dump:e wait:400 dump:f', 'intro');
    const viewerDir = headlessRun('reader', ['--data', sampleIssue],
      'Space wait:1500 Enter wait:2500 PgDn wait:1000 dump:a wait:130 dump:b wait:270 dump:c wait:410 dump:d',
      'viewer');
    // A short window, so that the page can scroll and keys could move it.
    const page = await openPage(browser, site.url, { width: 800, height: 340 });

    await waitForStatus(page, (s) => s.program === 'intro' && s.mode === kModeGraphics, 'the intro in mode 13h');
    const intro = await expectScreen(page, 'intro',
      ['a', 'b', 'c', 'd', 'e', 'f'].map((n) => path.join(introDir, `${n}.png`)), { box: true });
    assert.ok(intro.still > kPixels320 / 3, `the backdrop is most of the screen: ${JSON.stringify(intro)}`);
    assert.ok(intro.moving > kPixels320 / 20, `the globe turns in the dumps: ${JSON.stringify(intro)}`);
    await waitForScreen(page, 'intro');
    // The globe turns on the page too: the box left out of the comparison
    // changes from one moment to the next and is not one flat colour.
    const before = await canvasPixels(page);
    await page.waitForTimeout(300);
    const later = await canvasPixels(page);
    let changed = 0;
    const colours = new Set();
    for (let i = 0; i < before.rgba.length; i += 4) {
      if (before.rgba.readUInt32BE(i) !== later.rgba.readUInt32BE(i)) {
        ++changed;
        colours.add(later.rgba.readUInt32BE(i));
      }
    }
    assert.ok(changed > 1000, `the globe turns: ${changed} pixels changed`);
    assert.ok(colours.size > 10, `the globe is textured: ${colours.size} colours`);

    const scrollable = await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight);
    assert.ok(scrollable, 'the page is taller than the window');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'screen', 'the screen has focus');

    // Alt+Enter: fullscreen, the screen as large as the display; again: back.
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen-box');
    const full = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return { width: box.width, height: box.height, screenWidth: screen.width, screenHeight: screen.height };
    });
    // Whole pixels: within a few of the display's width or height, and 4:3.
    assert.ok(full.screenWidth - full.width < 4 || full.screenHeight - full.height < 4, JSON.stringify(full));
    assert.ok(Math.abs(full.width * 3 - full.height * 4) < 4, `4:3 in fullscreen: ${JSON.stringify(full)}`);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.equal((await pageStatus(page)).program, 'intro', 'Alt+Enter did not end the intro');

    await pressKey(page, 'Space');  // ends the intro; its credit line, then the reader
    await waitForStatus(page, (s) => s.program === 'reader', 'the reader');
    assert.match((await pageStatus(page)).lastText, /Coded and Drawn by/, 'the intro left its credit line');
    await expectScreen(page, 'menu', menuDumps(sampleIssue, 'menu'));
    await toMenu(page, 'menu');

    await pressKey(page, 'Enter');
    await waitForStatus(page, (s) => s.mode === kModeText && s.waitingForKey, 'the viewer');
    await pressKey(page, 'PageDown');
    const viewer = await expectScreen(page, 'viewer',
      ['a', 'b', 'c', 'd'].map((n) => path.join(viewerDir, `${n}.png`)));
    assert.ok(viewer.still > 720 * 400 * 0.9, `the viewer's page holds still: ${JSON.stringify(viewer)}`);
    await waitForScreen(page, 'viewer');

    for (const key of ['ArrowDown', 'PageDown', 'End', 'Space', 'ArrowUp', 'PageUp', 'Home']) {
      await pressKey(page, key);
    }
    assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page did not scroll');

    // EXIT TO DOS: the page keeps the last screen and offers to start again.
    await pressKey(page, 'Escape');
    await waitForStatus(page, (s) => s.mode === kModeGraphics && s.waitingForKey, 'the menu again');
    await pressKey(page, 'ArrowUp');
    await pressKey(page, 'Enter');
    await waitForStatus(page, (s) => s.ended, 'the reader to end');
    assert.equal((await pageStatus(page)).exitCode, 0);
    assert.ok(await page.isVisible('#restart'), 'the page offers to start again');
    await page.click('#restart');
    await waitForStatus(page, (s) => s.program === 'reader' && !s.ended && s.mode === kModeGraphics,
      'the reader started again');
    assert.deepEqual(page.errors, []);
  });

test('an issue opened, dropped or linked is read; a broken file shows the DOS error, a too large one is refused, and the page recovers',
  { timeout: 300000 }, async () => {
    const dir = tempDir('issues');
    const custom = buildIssue(dir, 'custom.dat', 77, {
      article: 'An article of the browser test\r\n', newsletter: 'News\r\n', memberlist: 'Members\r\n',
    });
    const dropped = buildIssue(dir, 'dropped.dat', 78, {
      article: 'Dropped\r\n', newsletter: 'News\r\n', memberlist: 'Members\r\n',
    });
    const broken = path.join(dir, 'broken.dat');
    fs.writeFileSync(broken, 'This is not an issue of the magazine.\r\n');
    const brokenDir = headlessRun('reader', ['--data', broken, '--dump-at-exit', 'DIR/end'], '', 'broken');
    const brokenEnd = path.join(brokenDir, 'end.png');
    assert.match(fs.readFileSync(path.join(brokenDir, 'end.txt'), 'utf8'), /Error Loading Vorel\.Dat/);

    const page = await openPage(browser, site.url);
    await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');

    // A broken file, picked while the intro plays: the reader's own error,
    // with its bell (the page may sound it: the user has clicked).
    await page.click('#screen');
    await page.setInputFiles('#file', broken);
    await waitForStatus(page, (s) => s.program === 'reader' && s.ended, 'the reader to give up');
    const status = await pageStatus(page);
    assert.match(status.lastText, /Error Loading Vorel\.Dat/);
    assert.equal(status.bells, 1, 'the error line rings the bell');
    assert.equal(status.bellsSounded, 1, 'the bell sounds through Web Audio');
    // The cursor (scan lines 13 and 14 of its cell, column 1 of row 3) blinks:
    // the headless run ends at the start of a blink phase, the page at
    // whatever moment its clock had reached, so that cell's lines are left out.
    await expectScreen(page, 'broken', [brokenEnd], { ignore: [[0, 2 * 16 + 13, 9, 2]] });
    await waitForScreen(page, 'broken');

    // The screenshot is the renderer's picture: the headless dump's pixels.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
    assert.equal(download.suggestedFilename(), 'vorel_0001.png');
    const shot = path.join(dir, 'shot.png');
    await download.saveAs(shot);
    await expectScreen(page, 'screenshot', [shot]);
    assert.deepEqual(await compareScreen(page, 'screenshot'), { sizeDiffers: false, differing: 0 });
    // Ctrl+F5 on the screen, as on the desktop: the next number.
    await page.focus('#screen');
    const [keyed] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+F5')]);
    assert.equal(keyed.suggestedFilename(), 'vorel_0002.png');

    // Too large to be an issue: refused in the page, nothing restarts.
    await page.setInputFiles('#file', { name: 'huge.dat', mimeType: 'application/octet-stream',
      buffer: Buffer.alloc(1474561) });
    assert.equal(await page.textContent('#message'), 'huge.dat: 1,474,561 bytes, larger than an issue file can be ' +
      '(at most 567,858 bytes: the title picture and three sections of 2048 lines of 80 columns, all that the ' +
      'reader can show)');
    assert.equal((await pageStatus(page)).ended, true);

    // The page recovers: a good issue picked next opens.
    await page.setInputFiles('#file', custom);
    await expectScreen(page, 'custom', menuDumps(custom, 'custom'));
    await toMenu(page, 'custom');

    // Dropped on the page.
    const bytes = [...fs.readFileSync(dropped)];
    const transfer = await page.evaluateHandle((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], 'dropped.dat'));
      return data;
    }, bytes);
    await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
    await expectScreen(page, 'dropped', menuDumps(dropped, 'dropped'));
    await toMenu(page, 'dropped');
    assert.deepEqual(page.errors, []);

    // Shared as a link: ?issue=NAME next to the page.
    const linked = tempDir('linked-site');
    for (const file of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, file), path.join(linked, file));
    fs.copyFileSync(custom, path.join(linked, 'custom.dat'));
    const linkedSite = await serve(linked);
    try {
      const linkedPage = await openPage(browser, `${linkedSite.url}?issue=custom.dat`);
      await expectScreen(linkedPage, 'custom', menuDumps(custom, 'linked'));
      await waitForStatus(linkedPage, (s) => s.program === 'intro' && s.mode === kModeGraphics, 'the intro');
      await pressKey(linkedPage, 'Space');
      await toMenu(linkedPage, 'custom');
      assert.deepEqual(linkedPage.errors, []);

      // A name that is not there: a message, and the sample issue instead.
      const missingPage = await openPage(browser, `${linkedSite.url}?issue=missing.dat`);
      await expectScreen(missingPage, 'menu', menuDumps(sampleIssue, 'missing'));
      await waitForStatus(missingPage, (s) => s.program === 'intro' && s.mode === kModeGraphics, 'the intro');
      await pressKey(missingPage, 'Space');
      await toMenu(missingPage, 'menu');
      assert.match(await missingPage.textContent('#message'), /missing\.dat could not be loaded/);
      // The browser itself reports the failed request; nothing else may.
      assert.deepEqual(missingPage.errors.filter((e) => !/404/.test(e)), []);
    } finally {
      linkedSite.close();
    }
  });

test('one size limit with the desktop: the largest issue opens, one byte more is refused in the same words; ' +
  'a file that is no issue is named beside the DOS error', { timeout: 300000 }, async () => {
  const dir = tempDir('limit');
  // Three sections of 2048 lines of 80 columns: the largest issue there is.
  const full = `${'x'.repeat(80)}\r\n`.repeat(2048);
  const edge = buildIssue(dir, 'edge.dat', 79, { article: full, newsletter: full, memberlist: full });
  assert.equal(fs.statSync(edge).size, 567858);
  const over = path.join(dir, 'over.dat');
  fs.writeFileSync(over, Buffer.concat([fs.readFileSync(edge), Buffer.from('!')]));
  // The words vorel-issue info and the desktop reader use for it.
  const info = spawnSync(path.join(binDir, 'vorel-issue'), ['info', 'over.dat'], { cwd: dir, encoding: 'utf8' });
  const words = /^problem: (over\.dat: 567,859 bytes, .*)$/m.exec(info.stdout)?.[1];
  assert.ok(words, info.stdout);
  const desktop = spawnSync(path.join(binDir, 'reader'), ['--headless', '--data', 'over.dat'],
    { cwd: dir, encoding: 'utf8', timeout: 60000 });
  assert.equal(desktop.stderr, `reader: ${words}\n`);

  const page = await openPage(browser, site.url);
  await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
  await page.click('#screen');
  await page.setInputFiles('#file', over);
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  assert.equal(await page.textContent('#message'), words);
  assert.equal((await pageStatus(page)).program, 'intro', 'the intro plays on');

  // One byte less: the reader opens it and shows its menu as on the desktop.
  await page.setInputFiles('#file', edge);
  await expectScreen(page, 'edge', menuDumps(edge, 'edge'));
  await toMenu(page, 'edge');

  // No issue at all, and an issue cut short: the DOS screen's own error, and
  // beside it a line naming the file.
  const letter = path.join(dir, 'letter.txt');
  fs.writeFileSync(letter, 'Dear editor,\r\nplease find my article attached.\r\n');
  await page.setInputFiles('#file', letter);
  let status = await waitForStatus(page, (s) => s.ended && /Error Loading/.test(s.lastText), 'the reader to give up');
  assert.equal(await page.textContent('#message'), 'letter.txt is not a Vorel Digest issue: it does not begin ' +
    'with the signature every issue file begins with ("Vorel Digest Dat File").');
  const cut = path.join(dir, 'cut.dat');
  fs.writeFileSync(cut, fs.readFileSync(edge).subarray(0, 30000));
  await page.setInputFiles('#file', cut);
  status = await waitForStatus(page, (s) => s.ended && /Runtime error 100/.test(s.lastText), 'the reader to stop');
  assert.equal(await page.textContent('#message'), 'cut.dat is cut short: it has 30,000 bytes, and an issue\'s ' +
    'signature, directory and title picture alone take 64,050.');
  assert.equal(status.exitCode, 100);
  assert.deepEqual(page.errors, []);
});

test('without scripts or without WebAssembly the page says so', { timeout: 120000 }, async () => {
  const noScripts = await openPage(browser, site.url, undefined, { javaScriptEnabled: false });
  assert.match(await noScripts.innerText('body'), /Turn JavaScript on/);
  assert.equal(await noScripts.isVisible('#screen'), false, 'no empty screen without scripts');

  const noWasm = await openPage(browser, site.url, undefined, {
    initScript: () => { delete globalThis.WebAssembly; },
  });
  await noWasm.waitForSelector('#message:not([hidden])');
  assert.match(await noWasm.textContent('#message'), /needs WebAssembly/);
  assert.deepEqual(noWasm.errors, []);
});

test('the programs\' module refuses a name that is neither program', { timeout: 120000 },
  async () => {
    const page = await openPage(browser, site.url);
    await waitForStatus(page, (s) => s.program === 'intro' && s.mode === kModeGraphics, 'the intro');
    const said = await page.evaluate(async () => {
      const factory = (await import('./programs.js')).default;
      const lines = [];
      await factory({ thisProgram: 'letters', vorel: {}, print: (t) => lines.push(t), printErr: (t) => lines.push(t) });
      return lines;
    });
    assert.deepEqual(said, ['letters: start this module as "intro" or "reader"']);
  });
