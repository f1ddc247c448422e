// "Keep the whole archive for offline" on the shelf: every file of the
// archive (archive.json lists them with their sizes) goes into the cache
// that the archive's service worker (archive-sw.js) answers from when there
// is no network; the browser edition's own worker is started too, so that
// it keeps the page and the programs. Progress and the space needed are
// shown as it goes.

const kArchiveCache = 'vorel-archive';
const kKeptKey = 'vorel-archive-kept';
const kParallel = 6;

function megabytes(bytes) {
  return `${(bytes / 1e6).toFixed(bytes < 1e7 ? 1 : 0)} MB`;
}

export function startArchiveWorker() {
  navigator.serviceWorker?.register('archive-sw.js', { scope: './' })
    .catch((error) => console.warn(`The archive works online only: ${error.message || error}`));
}

// Resolves once the worker of `registration` is active.
function activated(registration) {
  return new Promise((resolve) => {
    const worker = registration.installing || registration.waiting || registration.active;
    if (!worker || worker.state === 'activated') return resolve();
    worker.addEventListener('statechange', () => {
      if (worker.state === 'activated') resolve();
    });
  });
}

export function keepOffline({ section, button, progress, status }) {
  if (!('serviceWorker' in navigator) || !('caches' in window)) return;
  section.hidden = false;
  const needed = Number(section.dataset.bytes);
  const say = (text) => { status.textContent = text; };
  const kept = localStorage.getItem(kKeptKey);
  say(kept ? `Kept for offline reading (${kept}).` : `It needs ${megabytes(needed)} of space.`);

  button.addEventListener('click', async () => {
    button.disabled = true;
    try {
      const estimate = await navigator.storage?.estimate?.();
      if (estimate && estimate.quota - estimate.usage < needed) {
        say(`It needs ${megabytes(needed)}, and this browser has ${megabytes(estimate.quota - estimate.usage)} ` +
          'left for this site.');
        return;
      }
      await navigator.storage?.persist?.().catch(() => false);
      say('Starting…');
      await activated(await navigator.serviceWorker.register('reader/sw.js', { scope: 'reader/' }));
      const list = await (await fetch('archive.json', { cache: 'no-cache' })).json();
      const files = [['./', 0], ['index.html', 0], ['archive.json', 0], ...list.files];
      const total = files.reduce((sum, [, size]) => sum + size, 0);
      const cache = await caches.open(kArchiveCache);
      let done = 0;
      let count = 0;
      progress.hidden = false;
      const next = files.entries();
      const worker = async () => {
        for (const [, [name, size]] of next) {
          const url = new URL(name, location.href);
          const response = await fetch(url, { cache: 'no-cache' });
          if (!response.ok) throw new Error(`${name}: ${response.status}`);
          await cache.put(url, response);
          done += size;
          count += 1;
          progress.value = total ? done / total : 1;
          say(`Keeping the archive: ${megabytes(done)} of ${megabytes(total)} (${count} of ${files.length} files).`);
        }
      };
      await Promise.all(Array.from({ length: kParallel }, worker));
      const when = `${list.issues} issues, ${megabytes(total)}, ${new Date().toLocaleDateString()}`;
      localStorage.setItem(kKeptKey, when);
      say(`The whole archive is kept for offline reading: ${when}.`);
    } catch (error) {
      say(`The archive could not be kept for offline: ${error.message || error}`);
    } finally {
      button.disabled = false;
    }
  });
}
