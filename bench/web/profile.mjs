// Where the page's main thread spends its time while the reader idles, by
// hand: Chrome's sampling profiler over 5 s in the menu (colours cycling) or
// in the viewer, self time per function in milliseconds per second.
// WebAssembly functions show as wasm-function[N] unless the site was built
// with names (add --profiling-funcs to the link options of a copy).
// Usage: node bench/web/profile.mjs [menu|viewer]   (VOREL_SITE: another site)
import { chromium, pressKey, serve, siteDir, waitForStatus } from '../../tests/browser/harness.mjs';

const kSeconds = 5;
const where = process.argv[2] || 'menu';
const site = await serve(siteDir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(site.url);
  await waitForStatus(page, (s) => s.program === 'intro' && s.mode === 0x13, 'the intro');
  await pressKey(page, 'Space');
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === 0x13, 'the reader');
  await pressKey(page, 'Space');
  await waitForStatus(page, (s) => s.waitingForKey, 'the menu');
  if (where === 'viewer') {
    await pressKey(page, 'Enter');
    await waitForStatus(page, (s) => s.mode === 0x03 && s.waitingForKey, 'the viewer');
  }
  await page.waitForTimeout(1000);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  await page.waitForTimeout(kSeconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
  const self = new Map();
  profile.samples.forEach((id, i) => {
    const { functionName, url } = nodes.get(id).callFrame;
    const name = `${functionName || '(anonymous)'} ${url.split('/').pop()}`.trim();
    self.set(name, (self.get(name) || 0) + (profile.timeDeltas[i] || 0));
  });
  console.log(`the page's main thread in the ${where}, self time in ms per second:`);
  for (const [name, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25)) {
    console.log(`${(us / 1000 / kSeconds).toFixed(3).padStart(9)}  ${name}`);
  }
} finally {
  await browser.close();
  site.close();
}
