// The page against what it cannot choose: a server that sends one build
// while a tab still runs another, storage that holds anything, an issue
// link that is huge or no issue at all. And the first visit: every file
// crosses the network once.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {
  root, siteDir, tempDir, kHangMs, launch, openPage, waitForStatus, pressKey, buildIssue,
} from './harness.mjs';

let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(siteDir, 'sw.js')), `no site in ${siteDir}: run scripts/build-web.sh`);
  browser = await launch();
});

after(async () => {
  await browser?.close();
});

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Serves `dir` on 127.0.0.1 as a plain static server does (ETag and
// Last-Modified, 304 for a current copy) and counts, per file, the
// responses that carried the file. Two made-up files: huge.dat says 100 MB
// in its headers, endless.dat gives no size; both send zeros slowly, and
// what they sent is counted.
async function countingServer(dir) {
  const sent = new Map();  // path -> [responses with the body, bytes]
  const stream = { bytes: 0 };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) || 'index.html';
    if (name === 'huge.dat' || name === 'endless.dat') {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream',
        ...(name === 'huge.dat' ? { 'Content-Length': String(100 * 1024 * 1024) } : {}) });
      // As fast as the page takes it, and no faster (what is counted went
      // into the connection).
      const chunk = Buffer.alloc(64 * 1024);
      let closed = false;
      response.on('close', () => { closed = true; });
      const more = () => {
        while (!closed) {
          stream.bytes += chunk.length;
          if (!response.write(chunk)) {
            response.once('drain', more);
            return;
          }
        }
      };
      more();
      return;
    }
    const file = path.join(dir, name);
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const status = fs.statSync(file);
    const tag = `"${status.size}-${status.mtimeMs}"`;
    const modified = status.mtime.toUTCString();
    const headers = { 'ETag': tag, 'Last-Modified': modified,
      'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream' };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    const body = fs.readFileSync(file);
    const [count, bytes] = sent.get(name) || [0, 0];
    sent.set(name, [count + 1, bytes + body.length]);
    response.writeHead(200, { ...headers, 'Content-Length': String(body.length) }).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, sent, stream,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }) };
}

// A copy of the built site, with `change` made to it and its worker stamped
// as build-web.sh does; returns the build's name.
function copySite(dir, change = null) {
  for (const file of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, file), path.join(dir, file));
  if (change) change(dir);
  fs.copyFileSync(path.join(root, 'site/sw.js'), path.join(dir, 'sw.js'));
  execFileSync('node', [path.join(root, 'scripts/stamp-service-worker.mjs'), dir], { stdio: 'ignore' });
  return /const kBuild = '(\w+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
}

async function waitUntil(page, condition, arg, what) {
  const started = Date.now();
  while (!(await page.evaluate(condition, arg))) {
    assert.ok(Date.now() - started < kHangMs, `waiting for ${what}`);
    await page.waitForTimeout(100);
  }
}

// The build's cache filled and its worker in charge of the page.
async function waitForBuild(page, build) {
  await waitUntil(page, async (name) => navigator.serviceWorker.controller !== null &&
    (await caches.keys()).includes(name) && (await (await caches.open(name)).match('programs.wasm')) !== undefined,
  `vorel-digest-${build}`, `build ${build} in charge`);
}

test('a first visit transfers every file of the site once', { timeout: 300000 }, async () => {
  const dir = tempDir('one-download');
  const build = copySite(dir);
  const server = await countingServer(dir);
  try {
    const page = await openPage(browser, server.url);
    await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
    await waitForBuild(page, build);
    // The reader and its find (issue-lines.js and .wasm come late).
    await pressKey(page, 'Space');
    await waitForStatus(page, (s) => s.program === 'reader', 'the reader');
    const files = fs.readdirSync(dir);
    const twice = [...server.sent].filter(([, [count]]) => count > 1).map(([name, [count]]) => `${name}: ${count}`);
    assert.deepEqual(twice, [], 'no file crosses the network twice');
    const transferred = [...server.sent.values()].reduce((sum, [, bytes]) => sum + bytes, 0);
    const siteBytes = files.reduce((sum, file) => sum + fs.statSync(path.join(dir, file)).size, 0);
    console.log(`first visit: ${transferred} bytes of files sent for a site of ${siteBytes} bytes ` +
      `(${server.sent.size} of ${files.length} files)`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  } finally {
    await server.close();
  }
});

test('one build per page: a tab keeps its build to its last file while another takes the new one',
  { timeout: 300000 }, async () => {
    const dir = tempDir('two-builds');
    const first = copySite(dir);
    const server = await countingServer(dir);
    try {
      const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
      const openTab = async (url) => {
        const tab = await context.newPage();
        tab.errors = [];
        tab.on('pageerror', (error) => tab.errors.push(error.message));
        await tab.goto(url);
        return tab;
      };
      const older = await openTab(server.url);
      await waitForStatus(older, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
      await waitForBuild(older, first);
      // The older tab reloads, so that its page comes from the worker.
      await older.reload();
      await waitForStatus(older, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro again');

      // A second build on the server; every file of it marked.
      const second = copySite(dir, (d) => {
        for (const file of ['index.html', 'page.js', 'issue-lines.js', 'programs.js']) {
          fs.appendFileSync(path.join(d, file), file.endsWith('.html') ? '<!-- build 2 -->\n' : '// build 2\n');
        }
      });
      assert.notEqual(second, first);
      const newer = await openTab(server.url);
      await newer.waitForSelector('#update:not([hidden])', { timeout: kHangMs });
      await newer.evaluate(() => { window.vorelOldBuild = true; });
      await newer.click('#update');
      await newer.waitForFunction(() => !window.vorelOldBuild, null, { timeout: kHangMs, polling: 100 });
      await waitForBuild(newer, second);
      await waitForStatus(newer, (s) => s.program === 'intro' && s.framesShown > 0, 'the new build');

      // Each tab's files, as its page asks for them now (the older one's
      // find would load issue-lines.js only now).
      const marks = (tab) => tab.evaluate(async () => {
        const marked = {};
        for (const file of ['index.html', 'page.js', 'issue-lines.js', 'programs.js']) {
          marked[file] = (await (await fetch(file)).text()).includes('build 2');
        }
        return marked;
      });
      const none = { 'index.html': false, 'page.js': false, 'issue-lines.js': false, 'programs.js': false };
      const all = { 'index.html': true, 'page.js': true, 'issue-lines.js': true, 'programs.js': true };
      assert.deepEqual(await marks(older), none, 'the older tab keeps the first build');
      assert.deepEqual(await marks(newer), all, 'the updated tab runs the second build');
      // The document itself (the mark is a comment after </html>).
      const documentMarked = (tab) => tab.evaluate(() => [...document.childNodes]
        .some((node) => node.nodeType === Node.COMMENT_NODE && node.data.includes('build 2')));
      assert.equal(await documentMarked(older), false);
      assert.equal(await documentMarked(newer), true);
      // A tab opened now starts on the second build, whole.
      const third = await openTab(server.url);
      await waitForStatus(third, (s) => s.program === 'intro' && s.framesShown > 0, 'a third tab');
      assert.deepEqual(await marks(third), all);
      // The older tab's build stays while it runs; once it is gone, the next
      // page that starts lets it go.
      assert.ok((await third.evaluate(() => caches.keys())).includes(`vorel-digest-${first}`));
      // (A page's note outlives it by a few seconds: a page being loaded is
      // not listed yet.)
      await older.close();
      const started = Date.now();
      for (;;) {
        await third.reload();
        await waitForStatus(third, (s) => s.program === 'intro', 'the third tab again');
        await third.waitForTimeout(1000);
        if ((await third.evaluate(() => caches.keys())).join() === `vorel-digest-${second}`) break;
        assert.ok(Date.now() - started < kHangMs, 'waiting for the first build dropped');
      }
      for (const tab of [newer, third]) assert.deepEqual(tab.errors, []);
      await context.close();
    } finally {
      await server.close();
    }
  });

test('stored data is data: anything in storage is checked, and forgotten when it is wrong', { timeout: 300000 },
  async () => {
    const dir = tempDir('storage');
    copySite(dir);
    const server = await countingServer(dir);
    const kMaxBase64 = 'A'.repeat(4 * 200000);  // 600,000 bytes: more than an issue can be
    const rows = [
      ['an object for a name', 'vorel:last-read', '{"place":"article","issue":{"toString":1}}'],
      ['not JSON', 'vorel:last-read', '{"place":'],
      ['a list', 'vorel:last-read', '["article"]'],
      ['no place', 'vorel:last-read', '{"place":"attic","issue":"Vorel.dat"}'],
      ['bytes that are not base64', 'vorel:last-read', '{"place":"article","issue":"a.dat","bytes":"#!%"}'],
      ['bytes of another type', 'vorel:last-read', '{"place":"article","issue":"a.dat","bytes":7}'],
      ['bytes over the size limit', 'vorel:last-read', `{"place":"article","issue":"a.dat","bytes":"${kMaxBase64}"}`],
      ['a linked name that is no file name', 'vorel:last-read', '{"place":"article","issue":"../x","linked":true}'],
      ['a flag that is no flag', 'vorel:last-read', '{"place":"article","issue":"a.dat","linked":"yes"}'],
      ['a keys choice that is neither', 'vorel.keys-on-screen', '{"on":true}'],
    ];
    try {
      for (const [what, key, value] of rows) {
        // Written before the page's scripts run, on the first load only.
        const initScript = `window.vorelNotes = [];
        const warn = console.warn.bind(console);
        console.warn = (...words) => { window.vorelNotes.push(words.join(' ')); warn(...words); };
        if (!sessionStorage.getItem('poisoned')) {
          sessionStorage.setItem('poisoned', '1');
          localStorage.setItem(${JSON.stringify(key)}, ${JSON.stringify(value)});
        }`;
        const page = await openPage(browser, server.url, { width: 1024, height: 800 }, { initScript });
        // The programs start (the stored place is read as the page starts).
        await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, `the intro (${what})`);
        assert.equal(await page.evaluate((key) => localStorage.getItem(key), key), null, `${what}: forgotten`);
        assert.equal(await page.isVisible('#continue'), false, what);
        const notes = await page.evaluate(() => window.vorelNotes);
        assert.ok(notes.some((note) => note.startsWith(`Forgot the stored ${key}: `)), `${what}: ${notes}`);
        assert.deepEqual(page.errors, [], what);
        await page.context().close();
      }
    } finally {
      await server.close();
    }
  });

test('an issue link: a size past the limit stops the download; a file that is no issue is named',
  { timeout: 300000 }, async () => {
    const dir = tempDir('issue-links');
    copySite(dir);
    const server = await countingServer(dir);
    try {
      for (const name of ['huge.dat', 'endless.dat']) {
        server.stream.bytes = 0;
        const page = await openPage(browser, `${server.url}?issue=${name}`);
        await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
        await pressKey(page, 'Space');
        await page.waitForFunction((name) => document.getElementById('message').textContent.includes(name), name,
          { timeout: kHangMs });
        const said = await page.textContent('#message');
        assert.match(said, new RegExp(`^The issue ${name} could not be loaded \\(${name}: .* bytes, larger than ` +
          'an issue file can be .*; reading the sample issue\\.$'));
        await page.waitForTimeout(500);
        const sent = server.stream.bytes;
        console.log(`${name}: the server had sent ${sent} bytes when the page stopped`);
        // Kernel buffers take some megabytes; the whole file is 100 MB (endless.dat: no end).
        assert.ok(sent < 16 * 1024 * 1024, `${name}: ${sent} bytes sent`);
        await page.context().close();
      }

      // A page of the site given as the issue: the reader gives up, the page
      // says which file is no issue.
      const page = await openPage(browser, `${server.url}?issue=index.html`);
      await waitForStatus(page, (s) => s.program === 'intro' && s.framesShown > 0, 'the intro');
      await pressKey(page, 'Space');
      await waitForStatus(page, (s) => s.program === 'reader' && s.ended, 'the reader to give up');
      assert.match(await page.textContent('#message'), /^index\.html is not a Vorel Digest issue/);
      await page.context().close();
    } finally {
      await server.close();
    }
  });

test('a title with pixels of the menu\'s frame colours beside the menu: a link still arrives (the time it took printed)',
  { timeout: 300000 }, async () => {
    const dir = tempDir('stray');
    copySite(dir);
    let newsletter = '';
    for (let line = 1; line <= 150; ++line) newsletter += `News line ${line}${line < 150 ? '\n' : ''}`;
    const issue = buildIssue(tempDir('stray-issue'), 'stray.dat', 5,
      { article: 'The article\n', newsletter, memberlist: 'The members\n' });
    const bytes = fs.readFileSync(issue);
    const kTitlePictureOffset = 50;
    bytes[kTitlePictureOffset + 190 * 320 + 300] = 227;
    bytes[kTitlePictureOffset + 5 * 320 + 5] = 228;
    fs.writeFileSync(path.join(dir, 'stray.dat'), bytes);
    const server = await countingServer(dir);
    try {
      const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
      const page = await context.newPage();
      const started = Date.now();
      await page.goto(`${server.url}?issue=stray.dat#newsletter:40`);
      // The viewer's place, as the page reads it off the screen.
      const place = () => page.evaluate(() => import('./text-rows.js').then((m) => m.currentScreen().place));
      const waitForTop = async (wanted, what) => {
        for (;;) {
          const now = await place();
          if (now && wanted(now.top)) return;
          assert.ok(Date.now() - started < kHangMs, `waiting for ${what}: ${JSON.stringify(now)}`);
          await page.waitForTimeout(20);
        }
      };
      await waitForTop((top) => top === 40, 'line 40');
      const navigationStart = await page.evaluate(() => performance.timeOrigin);
      console.log(`#newsletter:40 shown ${Date.now() - navigationStart} ms after navigation ` +
        `(${Date.now() - started} ms after the test asked for it)`);
      await context.close();
    } finally {
      await server.close();
    }
  });
