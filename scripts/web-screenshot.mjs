// Makes the README's pictures of the web edition in headless chromium:
// docs/browser-page.png, the page with the reader's menu on the screen, and
// on a phone held upright (mobile emulation, 390x844) docs/phone-menu.png,
// the menu, and docs/phone-reading.png, the reading view of the Newsletter.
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

  const phone = await openPage(browser, site.url, { width: 390, height: 844 },
    { contextOptions: { hasTouch: true, isMobile: true, deviceScaleFactor: 1 } });
  await waitForStatus(phone, (s) => s.program === 'intro' && s.mode === 0x13, 'the intro');
  const tap = async () => {
    const box = await phone.locator('#screen').boundingBox();
    await phone.touchscreen.tap(box.x + box.width / 2, box.y + 10);
  };
  await tap();
  await waitForStatus(phone, (s) => s.program === 'reader' && s.mode === 0x13, 'the reader');
  await tap();
  await waitForStatus(phone, (s) => s.waitingForKey, 'the menu');
  await phone.getByRole('button', { name: 'Down', exact: true }).tap();
  await phone.waitForTimeout(500);
  await phone.screenshot({ path: path.join(root, 'docs/phone-menu.png') });
  await phone.getByRole('button', { name: 'Enter', exact: true }).tap();
  await waitForStatus(phone, (s) => s.mode === 0x03 && s.waitingForKey, 'the viewer');
  await phone.getByRole('button', { name: 'PgDn', exact: true }).tap();
  await phone.waitForTimeout(800);
  await phone.screenshot({ path: path.join(root, 'docs/phone-reading.png') });
} finally {
  await browser.close();
  site.close();
}
