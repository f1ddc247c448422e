// An archive of issues as `vorel-issue site` writes it, in the browser: the
// shelf with its covers, the search over every issue to the line and its
// links into the reader, the reader's find box inside the archive, and the
// whole archive kept for offline. Three crafted issues, each with a word
// only it holds at a known line, and a phrase over a line end.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { binDir, buildIssue, kHangMs, launch, serve, siteDir, tempDir } from './harness.mjs';

// Each issue's own word: its section, its line.
const kIssues = [
  { file: 'aardvark.dat', number: 11, word: 'aardvark', section: 'article', line: 3 },
  { file: 'bandicoot.dat', number: 12, word: 'bandicoot', section: 'newsletter', line: 40 },
  { file: 'capybara.dat', number: 13, word: 'capybara', section: 'memberlist', line: 7 },
];
const kSectionIndex = { article: 1, newsletter: 2, memberlist: 3 };

function lines(count, special) {
  const out = [];
  for (let i = 1; i <= count; ++i) out.push(special[i] ?? `Filler line ${i} of the section`);
  return `${out.join('\n')}\n`;
}

let browser;
let site;
let dir;
before(async () => {
  dir = tempDir('archive');
  const issues = path.join(dir, 'issues');
  fs.mkdirSync(issues);
  for (const issue of kIssues) {
    const texts = {};
    for (const section of Object.keys(kSectionIndex)) {
      const special = { 1: `${section} of issue ${issue.number}` };
      if (section === issue.section) special[issue.line] = `Here the ${issue.word} is.`;
      // A phrase over a line end, in one paragraph, in the second issue.
      if (issue.number === 12 && section === 'article') {
        special[10] = 'The quiet velvet';
        special[11] = 'mongoose sleeps.';
      }
      texts[section] = lines(80, special);
    }
    buildIssue(issues, issue.file, issue.number, texts);
  }
  fs.writeFileSync(path.join(issues, 'readme.txt'), 'not an issue\n');
  for (const name of ['article.txt', 'newsletter.txt', 'memberlist.txt']) fs.rmSync(path.join(issues, name));
  const out = path.join(dir, 'archive');
  let skipped = null;
  try {
    execFileSync(path.join(binDir, 'vorel-issue'), ['site', out, issues, '--web', siteDir], { stdio: 'pipe' });
  } catch (error) {
    skipped = error;
  }
  // The stray file is named and skipped; the issues are in.
  assert.equal(skipped?.status, 1);
  assert.match(skipped.stderr.toString(), /readme\.txt: not an issue file/);
  browser = await launch();
  site = await serve(out);
});

after(async () => {
  await browser?.close();
  site?.close();
});

async function newPage(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(url);
  return page;
}

async function waitForPlace(page, section, top) {
  const started = Date.now();
  for (;;) {
    const now = await page.evaluate(() => import('./text-rows.js').then((m) => m.currentScreen()));
    if (now.place && now.place.section === section && now.place.top === top) return now;
    if (Date.now() - started > kHangMs) throw new Error(`waiting for ${section}:${top}: ${JSON.stringify(now.place)}`);
    await page.waitForTimeout(50);
  }
}

async function search(page, query) {
  await page.fill('#search-text', query);
  await page.press('#search-text', 'Enter');
  await page.waitForFunction(() => /found|is in no issue/.test(document.getElementById('search-status').textContent),
    null, { timeout: kHangMs });
  return page.$$eval('#results li', (items) => items.map((item) => ({
    issue: item.dataset.issue, place: item.dataset.place, text: item.querySelector('q').textContent,
    href: item.querySelector('a').getAttribute('href'), html: item.querySelectorAll('a')[1].getAttribute('href'),
  })));
}

test('the shelf lists the issues in order with their covers and first headings', { timeout: 120000 }, async () => {
  const context = await browser.newContext();
  const page = await newPage(context, site.url);
  const shelf = await page.$$eval('.shelf > li', (items) => items.map((item) => ({
    title: item.querySelector('h3').textContent,
    cover: item.querySelector('img').getAttribute('src'),
    headings: [...item.querySelectorAll('.headings li')].map((li) => li.textContent),
  })));
  assert.deepEqual(shelf.map((issue) => issue.title), ['Issue #11', 'Issue #12', 'Issue #13']);
  assert.deepEqual(shelf[1].headings, ['Article: article of issue 12', 'Newsletter: newsletter of issue 12',
    'Memberlist: memberlist of issue 12']);
  // Every cover loads: a small picture of the title.
  await page.$$eval('img', (images) => Promise.all(images.map((image) => image.decode())));
  const sizes = await page.$$eval('.shelf img', (images) => images.map((image) => [image.naturalWidth, image.naturalHeight]));
  assert.deepEqual(sizes, [[160, 100], [160, 100], [160, 100]]);
  // Each issue's web page, issue file and e-book are there.
  const links = await page.$$eval('.shelf .editions a', (anchors) => anchors.map((a) => a.getAttribute('href')));
  assert.deepEqual(links.slice(0, 3), ['html/aardvark.dat/', 'reader/aardvark.dat', 'epub/aardvark.dat.epub']);
  for (const link of links) assert.equal((await page.request.get(`${site.url}${link}`)).status(), 200, link);
  // The keyboard reaches the search and each issue's link.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search-text');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a search finds each word in its own issue at its line, and the link opens the reader there',
  { timeout: 300000 }, async () => {
    const context = await browser.newContext();
    const page = await newPage(context, site.url);
    for (const issue of kIssues) {
      const place = `${issue.section}:${issue.line}`;
      assert.deepEqual(await search(page, issue.word), [{
        issue: issue.file, place, text: `Here the ${issue.word} is.`,
        href: `reader/?issue=${issue.file}&archive=..#${place}`, html: `html/${issue.file}/#${place}`,
      }]);
    }
    // A phrase that goes on from one line to the next.
    assert.deepEqual(await search(page, 'mongoose velvet'), []);
    const phrase = await search(page, 'velvet mongoose');
    assert.deepEqual(phrase.map((hit) => [hit.issue, hit.place]), [['bandicoot.dat', 'article:10']]);

    // The link opens the reader on that line: the viewer's status says so.
    await page.click('#results a');
    const shown = await waitForPlace(page, 1, 10);
    assert.match(shown.rows[24], /Line: 10\//);
    assert.ok(shown.rows.some((row) => row.includes('The quiet velvet')), shown.rows.join('\n'));
    // Its find box searches the whole archive.
    await page.fill('#find-text', 'capybara');
    await page.press('#find-text', 'Enter');
    await page.waitForSelector('#archive-results li', { timeout: kHangMs });
    const found = await page.$$eval('#archive-results li', (items) => items.map((item) => item.dataset.issue));
    assert.deepEqual(found, ['capybara.dat']);
    await page.click('#archive-results a');
    const other = await waitForPlace(page, 3, 7);
    assert.match(other.rows[24], /Line: 7\//);
    assert.ok(other.rows.some((row) => row.includes('Here the capybara is.')), other.rows.join('\n'));
    // The web page opens at the same anchor.
    const html = await newPage(context, `${site.url}html/bandicoot.dat/#newsletter:40`);
    assert.equal(await html.evaluate(() => document.querySelector(':target')?.textContent), 'Here the bandicoot is.');
    assert.deepEqual(page.errors, []);
    await context.close();
  });

// Last: it stops the server.
test('kept for offline, the shelf, a search and an issue work with the network cut', { timeout: 300000 }, async () => {
  const context = await browser.newContext();
  const page = await newPage(context, site.url);
  assert.match(await page.textContent('#offline-status'), /needs [\d.]+ MB/);
  await page.click('#keep-offline');
  await page.waitForFunction(() => /kept for offline reading: 3 issues/.test(
    document.getElementById('offline-status').textContent), null, { timeout: kHangMs });
  assert.equal(await page.evaluate(() => document.getElementById('offline-progress').value), 1);

  // Nothing from the browser's own HTTP cache: what works now comes from
  // the kept archive.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.clearBrowserCache');
  // The network cut: the server is gone (the page's offline switch does not
  // reach a service worker's own requests), and the page is offline too.
  site.close();
  await new Promise((resolve) => setTimeout(resolve, 500));
  await context.setOffline(true);
  await page.reload();
  assert.deepEqual((await search(page, 'bandicoot')).map((hit) => hit.place), ['newsletter:40']);
  await page.click('#results a');
  const shown = await waitForPlace(page, 2, 40);
  assert.match(shown.rows[24], /Line: 40\//);
  assert.ok(shown.rows.some((row) => row.includes('Here the bandicoot is.')), shown.rows.join('\n'));
  // The browser edition's own worker answers there, with the archive's part.
  assert.match(await page.evaluate(() => navigator.serviceWorker.controller?.scriptURL), /\/reader\/sw\.js$/);
  assert.deepEqual(page.errors, []);
  await context.close();
});
