// Makes docs/browser-page.png, the README's picture of the web edition: the
// page in headless chromium with the reader's menu on the screen.
// Usage: node scripts/web-screenshot.mjs   (after scripts/build-web.sh, and
// npm ci in tests/browser)
import path from 'node:path';
import { launch, openPage, pressKey, root, serve, siteDir, waitForStatus } from '../tests/browser/harness.mjs';

const site = await serve(siteDir);
const browser = await launch();
try {
  const page = await openPage(browser, site.url, { width: 960, height: 780 });
  await waitForStatus(page, (s) => s.program === 'intro' && s.mode === 0x13, 'the intro');
  await pressKey(page, 'Space');
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === 0x13, 'the reader');
  await pressKey(page, 'Space');
  await waitForStatus(page, (s) => s.waitingForKey, 'the menu');
  await pressKey(page, 'ArrowDown');
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(root, 'docs/browser-page.png') });
} finally {
  await browser.close();
  site.close();
}
