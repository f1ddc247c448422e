// What the browser tests share: the site served on 127.0.0.1, Debian's
// chromium driven headless, headless dumps of the native programs to compare
// the canvas with, and waits that only a hang can break.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export { chromium };

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.VOREL_SITE || path.join(root, 'build-web/site');
export const binDir = process.env.VOREL_BIN || path.join(root, 'build/bin');

// Every wait below ends as soon as its condition holds; this bound is only
// there so that a hang fails the test instead of stalling the run.
export const kHangMs = 90000;

export function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `vorel-browser-${name}-`));
}

// Serves `dir` with Python's http.server on a free port of 127.0.0.1.
export async function serve(dir) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) resolve(`http://127.0.0.1:${match[1]}/`);
    });
    server.stderr.on('data', () => {});  // one line per request
    server.on('exit', (code) => reject(new Error(`http.server exited with ${code}: ${seen}`)));
  });
  return { url, close: () => server.kill() };
}

export async function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
}

// A page that records every console error and uncaught exception.
export async function openPage(browser, url, viewport = { width: 1024, height: 800 },
  { javaScriptEnabled = true, initScript = null, contextOptions = {} } = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, javaScriptEnabled, ...contextOptions });
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  page.errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.errors.push(`page error: ${error.message}`));
  await page.goto(url);
  return page;
}

// The page's own account of the run (window.vorel in site/page.js).
export async function pageStatus(page) {
  return page.evaluate(() => ({ ...window.vorel }));
}

export async function waitForStatus(page, predicate, what) {
  const started = Date.now();
  for (;;) {
    const status = await pageStatus(page);
    if (predicate(status)) return status;
    if (Date.now() - started > kHangMs) {
      throw new Error(`waiting for ${what}: the page is at ${JSON.stringify(status)}`);
    }
    await page.waitForTimeout(50);
  }
}

// Presses a key on the focused screen and waits until the program has taken
// it (its key-down and key-up events).
export async function pressKey(page, key) {
  const before = (await pageStatus(page)).keysTaken;
  await page.keyboard.press(key);
  await waitForStatus(page, (s) => s.keysTaken >= before + 2, `the program to take ${key}`);
}

// Runs a native program headless with a key script (dump steps name files
// in a fresh folder) and `args`; returns that folder. The run stops when the
// program ends or right after the script.
export function headlessRun(program, args, script, name) {
  const dir = tempDir(name);
  const steps = script.replace(/dump:(\S+)/g, (_, file) => `dump:${path.join(dir, file)}`);
  const run = spawnSync(path.join(binDir, program),
    ['--headless', '--keys', steps, '--idle-limit', '1', ...args.map((a) => a.replace('DIR', dir))],
    { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'], timeout: kHangMs });
  if (run.error) throw run.error;
  return dir;
}

// Dumps of the reader's menu, reached with Space (which ends the opening) and
// then `keys`, at moments spread over its palette rotation.
export function menuDumps(issue, name, keys = '') {
  const dir = headlessRun('reader', ['--data', issue],
    `Space wait:1500 ${keys} dump:a wait:97 dump:b wait:211 dump:c wait:443 dump:d wait:631 dump:e ` +
    'wait:877 dump:f wait:1301 dump:g', name);
  return ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((n) => path.join(dir, `${n}.png`));
}

// A phone's touch screen: a finger put down at `from`, moved in `steps` to
// `to` over `ms` milliseconds, and lifted. The events carry those moments as
// their time stamps, so the gesture is as quick or as slow as asked however
// busy the machine is.
export async function touchMove(cdp, from, to, ms, steps = 6) {
  const t0 = Date.now() / 1000;
  const point = (i) => ({ x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(0)], timestamp: t0 });
  for (let i = 1; i <= steps; ++i) {
    await cdp.send('Input.dispatchTouchEvent',
      { type: 'touchMove', touchPoints: [point(i)], timestamp: t0 + ms / 1000 * i / steps });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: t0 + ms / 1000 });
}

// Hands the page a screen to expect: the pixels of one or more PNG dumps of
// the same screen at different moments. What differs between the dumps moves
// (a palette rotation, a turning globe, the cursor's blink) and is left out
// of every comparison: with `box`, everything inside the box around the
// moving pixels (a globe whose flat parts may hold still for a while);
// otherwise the moving pixels and their neighbours within `margin`.
export async function expectScreen(page, name, pngFiles, { box = false, margin = 2, ignore = [] } = {}) {
  const pngs = pngFiles.map((file) => fs.readFileSync(file).toString('base64'));
  return page.evaluate(async ({ name, pngs, box, margin, ignore }) => {
    const decode = async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const images = [];
    for (const png of pngs) images.push(await decode(png));
    const first = images[0];
    const { width, height } = first;
    const moving = new Uint8Array(width * height);
    for (const image of images.slice(1)) {
      for (let i = 0; i < moving.length; ++i) {
        for (let c = 0; c < 3; ++c) {
          if (image.data[i * 4 + c] !== first.data[i * 4 + c]) moving[i] = 1;
        }
      }
    }
    const mask = new Uint8Array(width * height).fill(1);
    if (box) {
      let left = width, right = -1, top = height, bottom = -1;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          if (!moving[y * width + x]) continue;
          left = Math.min(left, x); right = Math.max(right, x);
          top = Math.min(top, y); bottom = Math.max(bottom, y);
        }
      }
      for (let y = Math.max(0, top - margin); y <= Math.min(height - 1, bottom + margin); ++y) {
        for (let x = Math.max(0, left - margin); x <= Math.min(width - 1, right + margin); ++x) {
          mask[y * width + x] = 0;
        }
      }
    } else {
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          if (!moving[y * width + x]) continue;
          for (let dy = -margin; dy <= margin; ++dy) {
            for (let dx = -margin; dx <= margin; ++dx) {
              const yy = y + dy, xx = x + dx;
              if (yy >= 0 && yy < height && xx >= 0 && xx < width) mask[yy * width + xx] = 0;
            }
          }
        }
      }
    }
    // Rectangles [x, y, width, height] left out by the caller.
    for (const [x0, y0, w, h] of ignore) {
      for (let y = y0; y < Math.min(height, y0 + h); ++y) {
        for (let x = x0; x < Math.min(width, x0 + w); ++x) mask[y * width + x] = 0;
      }
    }
    window.vorelExpected ??= {};
    window.vorelExpected[name] = { width, height, data: first.data, mask };
    let still = 0;
    for (const m of mask) still += m;
    let moved = 0;
    for (const m of moving) moved += m;
    return { width, height, still, moving: moved };
  }, { name, pngs, box, margin, ignore });
}

// Compares the canvas with an expected screen: how many still pixels differ.
export async function compareScreen(page, name) {
  return page.evaluate((name) => {
    const expected = window.vorelExpected[name];
    const canvas = document.getElementById('screen');
    if (canvas.width !== expected.width || canvas.height !== expected.height) {
      return { sizeDiffers: true, width: canvas.width, height: canvas.height, differing: -1 };
    }
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < expected.mask.length; ++i) {
      if (!expected.mask[i]) continue;
      if (shown[i * 4] !== expected.data[i * 4] || shown[i * 4 + 1] !== expected.data[i * 4 + 1] ||
          shown[i * 4 + 2] !== expected.data[i * 4 + 2]) ++differing;
    }
    return { sizeDiffers: false, differing };
  }, name);
}

// Waits until the canvas shows the expected screen's still pixels exactly.
export async function waitForScreen(page, name) {
  const started = Date.now();
  for (;;) {
    const result = await compareScreen(page, name);
    if (!result.sizeDiffers && result.differing === 0) return;
    if (Date.now() - started > kHangMs) {
      throw new Error(`the screen never matched ${name}: ${JSON.stringify(result)}`);
    }
    await page.waitForTimeout(100);
  }
}

// The canvas's pixels, for comparing two moments of the page.
export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(text) };
  }).then((shot) => ({ ...shot, rgba: Buffer.from(shot.rgba, 'base64') }));
}

// Builds an issue file with the native vorel-issue from texts given.
export function buildIssue(dir, name, number, texts) {
  for (const [section, text] of Object.entries(texts)) fs.writeFileSync(path.join(dir, `${section}.txt`), text);
  const file = path.join(dir, name);
  execFileSync(path.join(binDir, 'vorel-issue'), ['build', '-o', file, '--number', String(number),
    '--title', path.join(root, 'samples/title.png'),
    '--article', path.join(dir, 'article.txt'), '--newsletter', path.join(dir, 'newsletter.txt'),
    '--memberlist', path.join(dir, 'memberlist.txt')], { stdio: ['ignore', 'ignore', 'pipe'] });
  return file;
}

// The screen as the page's text-rows.js holds it.
export async function textScreen(page) {
  return page.evaluate(() => import('./text-rows.js').then((m) => m.currentScreen()));
}

// Polls the screen until `predicate` holds; only a hang ends it otherwise.
export async function waitForTextScreen(page, predicate, what) {
  const started = Date.now();
  for (;;) {
    const now = await textScreen(page);
    if (predicate(now)) return now;
    if (Date.now() - started > kHangMs) throw new Error(`waiting for ${what}: ${JSON.stringify(now.place)} ${JSON.stringify(now.menu)}`);
    await page.waitForTimeout(50);
  }
}
