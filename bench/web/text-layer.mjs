// What the text layer costs the page's main thread while the viewer pages,
// by hand: the sample issue's newsletter paged with PgDn and PgUp, one key
// every 400 ms for 10 s, with the layer (and everything reading the text
// rows: screen-reader announcements, the address following the place) and
// without it (the page ignores the rows; the backend still sends them).
// Main-thread share from the Chrome DevTools Protocol (TaskDuration);
// rounds alternate so that the machine's load falls on both alike.
// Usage: node bench/web/text-layer.mjs [rounds]   (VOREL_SITE: another site)
import { chromium, serve, siteDir, waitForStatus } from '../../tests/browser/harness.mjs';

const kSeconds = 10;
const kKeyEveryMs = 400;
const rounds = Number(process.argv[2] || 3);

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

async function measure(browser, url, withLayer) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  if (!withLayer) await page.addInitScript(() => { window.vorelWithoutTextLayer = true; });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(`${url}#newsletter`);
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === 0x03 && s.waitingForKey, 'the viewer');
  await page.waitForTimeout(1000);
  await page.focus('#screen');
  const before = await taskSeconds(cdp);
  const started = Date.now();
  let down = true;
  let keys = 0;
  while (Date.now() - started < kSeconds * 1000) {
    // Four pages down, four up: the newsletter has 100 top lines.
    await page.keyboard.press(down ? 'PageDown' : 'PageUp');
    keys += 1;
    if (keys % 4 === 0) down = !down;
    await page.waitForTimeout(kKeyEveryMs);
  }
  const seconds = (Date.now() - started) / 1000;
  const share = ((await taskSeconds(cdp)) - before) / seconds * 100;
  await context.close();
  return share;
}

const site = await serve(siteDir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const on = [];
  const off = [];
  for (let round = 0; round < rounds; ++round) {
    off.push(await measure(browser, site.url, false));
    on.push(await measure(browser, site.url, true));
    console.log(`round ${round + 1}: main thread ${off.at(-1).toFixed(2)} % of a core without the layer, ` +
      `${on.at(-1).toFixed(2)} % with it`);
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(`median: ${median(off).toFixed(2)} % without, ${median(on).toFixed(2)} % with, ` +
    `the layer adds ${(median(on) - median(off)).toFixed(2)} % of a core`);
} finally {
  await browser.close();
  site.close();
}
