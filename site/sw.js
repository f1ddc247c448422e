// The site's service worker: on the first visit it keeps every file of this
// build in a cache named by the build, and from then on answers the page from
// there, so the magazine opens with no network at all. scripts/build-web.sh
// fills in the build's name and its files with their digests (SHA-256); a file
// the server hands over that is not this build's (a half-copied update) fails
// the install, and the build before stays in use. A new build's worker waits
// until the pages of the old one are gone or one of them asks it to take
// over (site/offline.js); taking over, it drops every older build's cache.

// Inside an archive of issues, what is not this build's own may have been
// kept for offline with the archive (archive-sw.js).
importScripts('archive-sw.js');

const kBuild = '@BUILD@';
const kFiles = /* @FILES@ */ [];  // [name, the first 128 bits of its SHA-256 in hex]
const kCachePrefix = 'vorel-digest-';
const kCache = `${kCachePrefix}${kBuild}`;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchChecked(name, digest) {
  // Past the browser's HTTP cache: it may hold the files of another build.
  const response = await fetch(new Request(name, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const got = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer())).slice(0, digest.length);
  if (got !== digest) throw new Error(`${name} is not a file of build ${kBuild}`);
  return response;
}

self.addEventListener('install', (event) => {
  // Every file is fetched and checked before the cache is touched: a build
  // that fails leaves nothing behind, and a later try of the same build
  // (the copy completed) fills its cache afresh.
  event.waitUntil((async () => {
    const responses = await Promise.all(kFiles.map(([name, digest]) => fetchChecked(name, digest)));
    const cache = await caches.open(kCache);
    await Promise.all(kFiles.map(([name], i) => cache.put(name, responses[i])));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope).pathname;
  // The page itself, under any address of it (?issue=NAME, #places).
  const isPage = url.pathname === scope || url.pathname === `${scope}index.html`;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const cached = isPage ? await cache.match('index.html') : await cache.match(request, { ignoreSearch: true });
    // Anything else (an issue linked next to the page) comes from the server.
    return cached || self.archiveResponse(request);
  })());
});
