// Measures the web edition (build-web/site) in headless chromium, by hand:
//   - the site's size, file by file and in total, raw and gzipped (level 9);
//   - the time from navigation to the intro's first frame on the canvas
//     (performance.now() of the page at its first putImageData), median of 5
//     cold loads, each in a fresh browser context;
//   - the reader's opening (6 s) and closing (0.5 s) waits as the page runs
//     them (polled every 50 ms: a figure to a tenth of a second);
//   - the CPU share of one core while the reader idles 10 s in its menu
//     (colours cycling) and in its viewer, and while the intro turns its
//     globe: all of chromium's processes (/proc CPU time of the browser and
//     its children) and the page's main thread alone (Chrome DevTools
//     Protocol, Performance.getMetrics TaskDuration);
//   - on a phone (mobile emulation, 390x844): the delay from a tap to the
//     program taking its key, and the CPU share while the reading view
//     follows paging, beside the desktop's picture paging alike.
// Usage: node bench/web/measure.mjs [--phone]   (bench/web/measure.sh builds
// first; --phone: the size and the phone's figures only)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
// playwright-core is installed for the browser tests (tests/browser).
import { treeCpuNs } from './proc-cpu.mjs';
import { chromium, pressKey, serve, siteDir, waitForStatus } from '../../tests/browser/harness.mjs';

const kSeconds = 10;
const kLoads = 5;

function siteSize() {
  let raw = 0;
  let gzipped = 0;
  const rows = [];
  for (const file of fs.readdirSync(siteDir).sort()) {
    const bytes = fs.readFileSync(path.join(siteDir, file));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    rows.push(`  ${file.padEnd(14)} ${String(bytes.length).padStart(8)} ${String(packed).padStart(8)}`);
  }
  console.log('site size (bytes)        raw  gzipped');
  console.log(rows.join('\n'));
  console.log(`  ${'total'.padEnd(14)} ${String(raw).padStart(8)} ${String(gzipped).padStart(8)}` +
    `   (${(raw / 1024).toFixed(1)} KiB raw, ${(gzipped / 1024).toFixed(1)} KiB gzipped)`);
}

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// The share over kSeconds of idling, or of doing `during` again and again.
async function cpuShare(server, page, cdp, what, during = null) {
  const pid = server.process().pid;
  const cpu0 = treeCpuNs(pid);
  const task0 = await taskSeconds(cdp);
  const t0 = process.hrtime.bigint();
  if (during) {
    const until = Date.now() + kSeconds * 1000;
    while (Date.now() < until) await during();
  } else {
    await page.waitForTimeout(kSeconds * 1000);
  }
  const elapsed = Number(process.hrtime.bigint() - t0);
  const all = (treeCpuNs(pid) - cpu0) / elapsed;
  const main = ((await taskSeconds(cdp)) - task0) * 1e9 / elapsed;
  console.log(`  ${what.padEnd(34)} ${(all * 100).toFixed(2).padStart(6)} %   ${(main * 100).toFixed(2).padStart(6)} %`);
}

// The delay from a tap to the program taking its key (page clock: the
// touch event's time stamp to the key's hand-over), and the page's cost while
// the reading view follows paging, on a phone (Chromium's mobile emulation)
// and, for comparison, with a keyboard and the picture alone.
async function phoneFigures(server, browser, site) {
  const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(site.url);
  await waitForStatus(page, (s) => s.program === 'intro' && s.mode === 0x13, 'the intro');
  const delay = async (act) => {
    const before = (await waitForStatus(page, () => true, '')).keysTaken;
    await act();
    const s = await waitForStatus(page, (t) => t.keysTaken > before, 'the key');
    return s.lastKeyTakenMs - s.lastTapMs;
  };
  const box = await page.locator('#screen').boundingBox();
  const tapIntro = await delay(() => page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2));
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === 0x13, 'the reader');
  await page.getByRole('button', { name: 'Esc', exact: true }).tap();
  await waitForStatus(page, (s) => s.waitingForKey, 'the menu');
  await page.getByRole('button', { name: 'Enter', exact: true }).tap();
  await waitForStatus(page, (s) => s.mode === 0x03 && s.waitingForKey, 'the viewer');
  await page.waitForSelector('#reading:not([hidden])');
  const buttons = [];
  const swipes = [];
  for (let i = 0; i < 10; ++i) {
    buttons.push(await delay(() => page.getByRole('button', { name: i % 2 ? 'PgUp' : 'PgDn', exact: true }).tap()));
    await page.waitForTimeout(300);
  }
  const area = await page.locator('#reading').boundingBox();
  const x = area.x + area.width / 2;
  const y = area.y + area.height / 2;
  for (let i = 0; i < 10; ++i) {
    const [from, to] = i % 2 ? [y - 100, y + 100] : [y + 100, y - 100];
    swipes.push(await delay(async () => {
      // Dispatched as it comes, with the events' own time stamps.
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: from }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: to }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }));
    await page.waitForTimeout(300);
  }
  const ms = (values) => `median ${median(values).toFixed(1)} ms, longest ${Math.max(...values).toFixed(1)} ms`;
  console.log(`tap to key taken: the intro ${tapIntro.toFixed(1)} ms; keys on the screen ${ms(buttons)}; ` +
    `swipes ${ms(swipes)}`);

  // Paging back and forth, a page every half second.
  let forward = true;
  let step = 0;
  const page4 = async (on, press) => {
    forward = step % 8 < 4;
    step += 1;
    await press(forward);
    await on.waitForTimeout(500);
  };
  console.log(`CPU share of one core over ${kSeconds} s       chromium   page main thread`);
  await cpuShare(server, page, cdp, 'phone: reading view, paging', () =>
    page4(page, (ahead) => page.getByRole('button', { name: ahead ? 'PgDn' : 'PgUp', exact: true }).tap()));
  await context.close();

  const desk = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const deskPage = await desk.newPage();
  const deskCdp = await desk.newCDPSession(deskPage);
  await deskCdp.send('Performance.enable');
  await deskPage.goto(site.url);
  await waitForStatus(deskPage, (s) => s.program === 'intro' && s.mode === 0x13, 'the intro');
  await pressKey(deskPage, 'Space');
  await waitForStatus(deskPage, (s) => s.program === 'reader' && s.mode === 0x13, 'the reader');
  await pressKey(deskPage, 'Space');
  await waitForStatus(deskPage, (s) => s.waitingForKey, 'the menu');
  await pressKey(deskPage, 'Enter');
  await waitForStatus(deskPage, (s) => s.mode === 0x03 && s.waitingForKey, 'the viewer');
  step = 0;
  await cpuShare(server, deskPage, deskCdp, 'desktop: the picture, paging', () =>
    page4(deskPage, (ahead) => deskPage.keyboard.press(ahead ? 'PageDown' : 'PageUp')));
  await desk.close();
}

async function main() {
  siteSize();
  const site = await serve(siteDir);
  const server = await chromium.launchServer({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  const browser = await chromium.connect(server.wsEndpoint());
  if (process.argv.includes('--phone')) {
    // The phone's figures alone.
    try {
      await phoneFigures(server, browser, site);
    } finally {
      await browser.close();
      await server.close();
      site.close();
    }
    return;
  }
  try {
    const firsts = [];
    for (let i = 0; i < kLoads; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(site.url);
      const status = await waitForStatus(page, (s) => s.firstFrameMs !== null, 'the first frame');
      firsts.push(status.firstFrameMs);
      if (i === kLoads - 1) {
        // Where the time of one load went, from the page's own marks.
        const steps = await page.evaluate(() => [
          ...performance.getEntriesByType('resource').map((e) => [`${e.name.split('/').pop()} loaded`, e.responseEnd]),
          ['page script started', performance.getEntriesByName('vorel:page started')[0]?.startTime],
          ...performance.getEntriesByType('mark').filter((m) => m.name.startsWith('vorel:') && m.name !== 'vorel:page started')
            .map((m) => [m.name.slice(6), m.startTime]),
        ]);
        steps.sort((a, b) => a[1] - b[1]);
        console.log(`one load: ${steps.map(([what, t]) => `${what} ${t.toFixed(0)} ms`).join(', ')}`);
      }
      await context.close();
    }
    firsts.sort((a, b) => a - b);
    console.log(`navigation to the intro's first frame: median ${firsts[kLoads >> 1].toFixed(0)} ms` +
      ` (${firsts.map((t) => t.toFixed(0)).join(', ')} ms)`);

    const context = await browser.newContext();
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(site.url);
    console.log(`CPU share of one core over ${kSeconds} s       chromium   page main thread`);
    await waitForStatus(page, (s) => s.program === 'intro' && s.mode === 0x13, 'the intro');
    await page.waitForTimeout(2000);
    await cpuShare(server, page, cdp, 'intro, globe turning');
    await pressKey(page, 'Space');
    // The reader's opening: 600 steps of 10 ms with the logo, then the menu.
    await waitForStatus(page, (s) => s.program === 'reader' && s.mode === 0x13, 'the reader');
    const opening0 = Date.now();
    await waitForStatus(page, (s) => s.waitingForKey, 'the menu');
    const opening = (Date.now() - opening0) / 1000;
    const canvasSize = await page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return { width: box.width, height: box.height };
    });
    await page.waitForTimeout(1000);
    await cpuShare(server, page, cdp, 'reader menu, colours cycling');
    await pressKey(page, 'Enter');
    await waitForStatus(page, (s) => s.mode === 0x03 && s.waitingForKey, 'the viewer');
    await page.waitForTimeout(1000);
    await cpuShare(server, page, cdp, 'reader viewer');
    // Back to the menu and out: the closing logo waits 500 steps of 1 ms.
    await pressKey(page, 'Escape');
    await waitForStatus(page, (s) => s.mode === 0x13 && s.waitingForKey, 'the menu');
    await pressKey(page, 'ArrowUp');
    const closing0 = Date.now();
    await page.keyboard.press('Enter');
    await waitForStatus(page, (s) => s.ended, 'the reader to end');
    const closing = (Date.now() - closing0) / 1000;
    await context.close();

    // For comparison: chromium with a blank page, and with a page that does
    // nothing but redraw a 320x200 canvas shown at the same size, as often
    // as the menu's colours change (at every timer tick, 18.2 times a second).
    const reference = await browser.newContext();
    const blank = await reference.newPage();
    const refCdp = await reference.newCDPSession(blank);
    await refCdp.send('Performance.enable');
    await blank.goto('about:blank');
    await blank.waitForTimeout(1000);
    await cpuShare(server, blank, refCdp, 'reference: a blank page');
    await blank.setContent(`<body style="margin:0;background:#000">
      <canvas width="320" height="200" style="width:${canvasSize.width}px;height:${canvasSize.height}px;
        image-rendering:pixelated"></canvas><script>
      const context = document.querySelector('canvas').getContext('2d', { alpha: false, willReadFrequently: true });
      const image = new ImageData(320, 200);
      let step = 0;
      setInterval(() => {
        step += 1;
        for (let i = 0; i < image.data.length; i += 4) {
          image.data[i] = (i / 4 + step) & 255;
          image.data[i + 3] = 255;
        }
        requestAnimationFrame(() => context.putImageData(image, 0, 0));
      }, 1000 / 18.2);
      </script></body>`);
    await blank.waitForTimeout(1000);
    await cpuShare(server, blank, refCdp, 'reference: a canvas redrawn 18.2/s');
    console.log(`reader's opening, mode 13h to the menu: ${opening.toFixed(2)} s (600 steps of 10 ms)`);
    console.log(`EXIT TO DOS, Enter to the end: ${closing.toFixed(2)} s (500 steps of 1 ms, then shutdown)`);
    await reference.close();
    await phoneFigures(server, browser, site);
  } finally {
    await browser.close();
    await server.close();
    site.close();
  }
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`machine load average while measuring: ${load}`);
}

await main();
