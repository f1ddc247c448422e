// The service worker's part for an archive of issues (vorel-issue site).
// "Keep the whole archive for offline" on the shelf (archive-offline.js)
// puts every file of the archive into one cache; from then on a file the
// network cannot give comes from there. The browser edition's worker
// (sw.js) loads this file and asks it for whatever is not its build's own
// (an issue file, the search index); the shelf registers this file alone as
// the worker of the archive's top folder.

const kArchiveCache = 'vorel-archive';

// The network's answer, or the kept copy when there is no network.
self.archiveResponse = async (request) => {
  try {
    return await fetch(request);
  } catch (error) {
    // (Matching does not make the cache where there is none.)
    const kept = await caches.match(request, { cacheName: kArchiveCache, ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
};

if (self.location.pathname.endsWith('/archive-sw.js')) {
  self.addEventListener('install', () => self.skipWaiting());
  self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
  self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(self.archiveResponse(request));
  });
}
