// The archive's shelf page (written by vorel-issue site): its search over
// every issue, and keeping the whole archive for offline reading.
import { installSearch } from './search-results.js';
import { keepOffline, startArchiveWorker } from './archive-offline.js';

const form = document.getElementById('search');
const input = document.getElementById('search-text');
const status = document.getElementById('search-status');
const run = installSearch({
  archive: new URL('./', location.href),
  list: document.getElementById('results'),
  say: (text) => { status.textContent = text; },
  readerLink: (name, place) => `reader/?issue=${encodeURIComponent(name)}&archive=..#${place}`,
  htmlLink: (name, place) => `html/${encodeURIComponent(name)}/#${place}`,
  issueOf: (id) => {
    const item = document.querySelector(`.shelf > li[data-id="${id}"]`);
    return item && { name: item.id.slice('issue-'.length), number: Number(item.dataset.number) };
  },
});

form.addEventListener('submit', (event) => {
  event.preventDefault();
  const query = input.value;
  // The address keeps the search, so that it can be linked and goes back.
  const url = new URL(location.href);
  url.searchParams.set('q', query);
  history.replaceState(null, '', url);
  run(query);
});
const asked = new URLSearchParams(location.search).get('q');
if (asked) {
  input.value = asked;
  run(asked);
}

startArchiveWorker();
keepOffline({
  section: document.getElementById('offline'),
  button: document.getElementById('keep-offline'),
  progress: document.getElementById('offline-progress'),
  status: document.getElementById('offline-status'),
});
