// Cold queries on an archive (bench/archive/measure.sh): the archive served
// on 127.0.0.1:8440, each query in a fresh browser context (an empty cache)
// on Chromium DevTools' "Slow 4G" profile (562.5 ms latency, 180,000 bytes/s
// down, 84,375 up): the shelf loads, then the query is typed; printed are
// the time from the search's submit to the first result in the page's list and the bytes of the
// index's files it downloaded for the first page of results and their
// snippets. Words are picked from the archive's own
// lines: the most frequent, one of middle frequency, a rare one and a
// phrase of two words.
// Usage: node bench/archive/query.mjs ARCHIVE
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { chromium } from '../../tests/browser/harness.mjs';

const archive = process.argv[2];
const kPort = 8440;
const kSlow4G = { offline: false, latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375 };

// Word counts over a sample of the issues' lines.
function pickQueries() {
  const folder = path.join(archive, 'search/t');
  const names = fs.readdirSync(folder).sort().slice(0, 200);
  const counts = new Map();
  let phrase = null;
  for (const name of names) {
    const text = fs.readFileSync(path.join(folder, name), 'utf8');
    for (const line of text.split('\n')) {
      const words = line.toLowerCase().match(/[a-z0-9]+/g) || [];
      for (const word of words) counts.set(word, (counts.get(word) || 0) + 1);
      if (!phrase && words.length > 6) phrase = `${words[3]} ${words[4]}`;
    }
  }
  const ranked = [...counts.entries()].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1));
  return [
    ['most frequent word', ranked[0][0]],
    ['middle word (rank 300)', ranked[Math.min(300, ranked.length - 1)][0]],
    ['rare word', ranked.find(([, count]) => count === 2)?.[0] ?? ranked.at(-1)[0]],
    ['phrase', phrase],
  ];
}

const server = spawn('python3', ['-m', 'http.server', String(kPort), '--bind', '127.0.0.1', '--directory', archive],
  { stdio: 'ignore' });
await new Promise((resolve) => setTimeout(resolve, 800));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  for (const [what, query] of pickQueries()) {
    // No service worker: it would fetch past the page's network profile.
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    // Timed in the page: from the search's submit to the first result in
    // the list.
    await page.addInitScript(() => {
      document.addEventListener('submit', () => {
        window.vorelSubmitted = performance.now();
        const list = document.getElementById('results');
        new MutationObserver((changes, observer) => {
          if (list.querySelector('li')) {
            window.vorelFirstResult = performance.now() - window.vorelSubmitted;
            observer.disconnect();
          }
        }).observe(list, { childList: true });
      }, true);
    });
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', kSlow4G);
    const loadStart = Date.now();
    await page.goto(`http://127.0.0.1:${kPort}/`, { waitUntil: 'load', timeout: 600000 });
    await page.waitForLoadState('networkidle', { timeout: 600000 });
    const loaded = Date.now() - loadStart;
    const sizes = new Map();
    cdp.on('Network.loadingFinished', (event) => sizes.set(event.requestId, event.encodedDataLength));
    const urls = new Map();
    cdp.on('Network.requestWillBeSent', (event) => urls.set(event.requestId, event.request.url));
    await page.fill('#search-text', query);
    await page.press('#search-text', 'Enter');
    await page.waitForFunction(() => document.querySelector('#results li') ||
      /is in no issue/.test(document.getElementById('search-status').textContent), null, { timeout: 600000 });
    const first = Math.round(await page.evaluate(() => window.vorelFirstResult ?? NaN));
    await page.waitForFunction(() => /found|failed/.test(document.getElementById('search-status').textContent),
      null, { timeout: 600000 });
    // The first page's snippets too.
    await page.waitForFunction(() => [...document.querySelectorAll('#results q')].every((q) => q.textContent),
      null, { timeout: 600000 });
    await page.waitForTimeout(200);
    let bytes = 0;
    let files = 0;
    for (const [id, size] of sizes) {
      if (/\/search\/(s|c|issues|t)\//.test(urls.get(id) || '')) { bytes += size; files += 1; }
    }
    const shown = await page.$$eval('#results li:not(.more)', (items) => items.length);
    console.log(`${what} "${query}": first results after ${first} ms, ${shown} shown, ` +
      `${bytes} bytes in ${files} index files (shelf loaded in ${loaded} ms)`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
