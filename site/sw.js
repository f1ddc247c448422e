// The site's service worker: it keeps every file of this build in a cache
// named by the build, and from then on answers the page from there, so the
// magazine opens with no network at all. scripts/build-web.sh fills in the
// build's name and its files with their digests (SHA-256); a file the server
// hands over that is not this build's (a half-copied update) fails the
// install, and the build before stays in use.
//
// One build per page: each page is answered from the cache of the build it
// started with, to its last file (a find loads issue-lines.js late), even
// after a newer build's worker has taken over. The worker notes which build
// each page runs, in that build's own cache; a build's cache goes when no
// page runs it any more. A new build's worker waits until the pages of the
// old one are gone or one of them asks it to take over (site/offline.js),
// and a page takes a new build only whole, when it loads again.
//
// One download: the install keeps the files the visit itself has fetched,
// asking the server only whether they are still current (a revalidation,
// answered without the file), so a first visit transfers the site once.

// Inside an archive of issues, what is not this build's own may have been
// kept for offline with the archive (archive-sw.js).
importScripts('archive-sw.js');

const kBuild = '@BUILD@';
const kFiles = /* @FILES@ */ [];  // [name, the first 128 bits of its SHA-256 in hex]
const kCachePrefix = 'vorel-digest-';
const kCache = `${kCachePrefix}${kBuild}`;
// A page's note in its build's cache: this name and the page's client id.
const kClientNote = 'page-of-this-build/';
// A note younger than this is kept even when its page is not (yet) listed:
// a page being loaded is not a client yet.
const kNoteGraceMs = 10000;
// In a build's cache once its worker has taken over: only such a build's
// cache may go when no page runs it (one still waiting to take over has no
// pages yet).
const kActivatedUrl = () => new URL('build-took-over', self.registration.scope).href;

// Other concerns of the worker live in files of their own: each is loaded
// here with importScripts and may put a route first in line (see fetch).
const kRoutes = [];
self.vorelRoutes = kRoutes;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked(name, digest, pageAddress) {
  // The browser's copy from this visit, if the server says it is current;
  // the digest tells whether it is this build's. The page is asked for by
  // the address the visit used (the folder, most often), which is the one
  // the browser keeps it under.
  // A copy the server calls current may still be an older one (a file
  // replaced within the second its last-modified time names): then it is
  // fetched once more, past the browser's copy.
  const address = name === 'index.html' ? pageAddress : name;
  for (const cache of ['no-cache', 'reload']) {
    const response = await fetch(new Request(address, { cache }));
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const got = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer())).slice(0, digest.length);
    if (got === digest) return response;
  }
  throw new Error(`${name} is not a file of build ${kBuild}`);
}

self.addEventListener('install', (event) => {
  // Every file is fetched and checked before the cache is touched: a build
  // that fails leaves nothing behind, and a later try of the same build
  // (the copy completed) fills its cache afresh.
  event.waitUntil((async () => {
    const scope = new URL(self.registration.scope);
    const pages = await self.clients.matchAll({ includeUncontrolled: true, type: 'window' });
    const visited = pages.map((page) => new URL(page.url)).find((url) => url.pathname === `${scope.pathname}index.html`);
    const pageAddress = visited ? 'index.html' : scope.pathname;
    const responses = await Promise.all(kFiles.map(([name, digest]) => fetchChecked(name, digest, pageAddress)));
    const cache = await caches.open(kCache);
    await Promise.all(kFiles.map(([name], i) => cache.put(name, responses[i])));
    // A build installed before this one that never took over (it waited,
    // and this one replaces it) is not needed any more.
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCache && !(await (await caches.open(name)).match(kActivatedUrl()))) {
        await caches.delete(name);
      }
    }
  })());
});

// ------------------------------------------------------- the build of a page

const buildOfPage = new Map();  // client id -> build, as far as this worker has seen

function noteUrl(clientId) {
  return new URL(`${kClientNote}${encodeURIComponent(clientId)}`, self.registration.scope).href;
}

async function notePage(clientId) {
  if (!clientId) return;
  buildOfPage.set(clientId, kBuild);
  const cache = await caches.open(kCache);
  await cache.put(noteUrl(clientId), new Response(String(Date.now())));
}

// The cache of the build the page runs: from its note, else (a page of the
// first visit, loaded before any worker) this build's.
async function cacheOfPage(clientId) {
  if (clientId && !buildOfPage.has(clientId)) {
    const note = noteUrl(clientId);
    for (const name of await caches.keys()) {
      if (!name.startsWith(kCachePrefix)) continue;
      if (await (await caches.open(name)).match(note)) {
        buildOfPage.set(clientId, name.slice(kCachePrefix.length));
        break;
      }
    }
  }
  const build = buildOfPage.get(clientId) || kBuild;
  if (build !== kBuild && !(await caches.has(`${kCachePrefix}${build}`))) return caches.open(kCache);
  return caches.open(`${kCachePrefix}${build}`);
}

// Drops the notes of pages that are gone, and the caches of older builds
// that no page runs any more.
async function prune() {
  const live = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  const now = Date.now();
  for (const name of await caches.keys()) {
    if (!name.startsWith(kCachePrefix)) continue;
    const cache = await caches.open(name);
    let used = name === kCache || !(await cache.match(kActivatedUrl()));
    for (const request of await cache.keys()) {
      const path = new URL(request.url).pathname;
      const at = path.lastIndexOf(kClientNote);
      if (at < 0) continue;
      const clientId = decodeURIComponent(path.slice(at + kClientNote.length));
      const age = now - Number(await (await cache.match(request)).text());
      if (live.has(clientId) || age < kNoteGraceMs) {
        used = true;
      } else {
        await cache.delete(request);
        buildOfPage.delete(clientId);
      }
    }
    if (!used) await caches.delete(name);
  }
}

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
  // A page has started: pages that are gone may have left builds unused
  // (again once the notes of pages just gone are past their grace).
  // (The second look is not waited for: it must not hold up a new build
  // that is taking over.)
  if (event.data === 'started') {
    event.waitUntil(prune());
    setTimeout(() => prune(), kNoteGraceMs + 1000);
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await (await caches.open(kCache)).put(kActivatedUrl(), new Response(String(Date.now())));
    await self.clients.claim();
    await prune();
  })());
});

// ------------------------------------------------------------------ answers

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  for (const route of kRoutes) {
    const answer = route(event, url);
    if (answer) {
      event.respondWith(answer);
      return;
    }
  }
  const scope = new URL(self.registration.scope).pathname;
  // The page itself, under any address of it (?issue=NAME, #places): a page
  // that starts takes this build.
  const isPage = url.pathname === scope || url.pathname === `${scope}index.html`;
  if (isPage && request.mode === 'navigate') {
    event.respondWith((async () => {
      const cached = await (await caches.open(kCache)).match('index.html');
      if (cached) await notePage(event.resultingClientId);
      return cached || fetch(request);
    })());
    return;
  }
  event.respondWith((async () => {
    const cache = await cacheOfPage(event.clientId);
    const cached = isPage ? await cache.match('index.html') : await cache.match(request, { ignoreSearch: true });
    // Anything else (an issue linked next to the page) comes from the server.
    return cached || self.archiveResponse(request);
  })());
});
