// The paging both text-layer benches watch (text-layer.mjs, text-layer-trace.mjs):
// the sample issue's newsletter opened by its address, then PgDn and PgUp, 25
// keys one every `keyEveryMs` (400 ms: 10 s), four pages each way (the
// newsletter has 100 top lines), with the text layer or without it (the page
// ignores the rows; the backend still sends them). `watch.start(cdp)` runs as
// the paging begins and `watch.stop(cdp, seconds)` as it ends; paging returns
// what stop returns.
import { waitForStatus } from '../../tests/browser/harness.mjs';

const kKeys = 25;

export async function pageNewsletter(browser, url, withLayer, watch, keyEveryMs = 400) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  if (!withLayer) await page.addInitScript(() => { window.vorelWithoutTextLayer = true; });
  const cdp = await context.newCDPSession(page);
  if (watch.prepare) await watch.prepare(cdp);
  await page.goto(`${url}#newsletter`);
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === 0x03 && s.waitingForKey, 'the viewer');
  await page.waitForTimeout(1000);
  await page.focus('#screen');
  await watch.start(cdp);
  const started = Date.now();
  let down = true;
  let keys = 0;
  while (Date.now() - started < kKeys * keyEveryMs) {
    await page.keyboard.press(down ? 'PageDown' : 'PageUp');
    keys += 1;
    if (keys % 4 === 0) down = !down;
    await page.waitForTimeout(keyEveryMs);
  }
  const result = await watch.stop(cdp, (Date.now() - started) / 1000);
  await context.close();
  return result;
}
