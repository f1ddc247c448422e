// The reader's find box inside an archive (the page opened from the shelf,
// ?archive=FOLDER naming the archive's folder from the page): besides
// finding the word in this issue, it lists the places in every issue of the
// archive, as the shelf's search does, and a link leads back to the shelf.
import { installSearch } from './search-results.js';

export function installArchiveFind(archiveFolder) {
  const archive = new URL(`${archiveFolder.replace(/\/?$/, '/')}`, location.href);
  const form = document.getElementById('find');
  const input = document.getElementById('find-text');
  input.placeholder = 'Find in all issues';
  input.setAttribute('aria-label', 'Find in this issue and in all issues of the archive');

  const box = document.createElement('section');
  box.id = 'archive-find';
  box.setAttribute('aria-label', 'Found in the archive');
  const shelf = document.createElement('a');
  shelf.href = archive.href;
  shelf.textContent = 'All issues';
  const status = document.createElement('p');
  status.id = 'archive-status';
  status.setAttribute('role', 'status');
  const list = document.createElement('ol');
  list.id = 'archive-results';
  box.append(shelf, status, list);
  document.getElementById('controls').after(box);

  const run = installSearch({
    archive,
    list,
    say: (text) => { status.textContent = text; },
    readerLink: (name, place) => `?issue=${encodeURIComponent(name)}&archive=${encodeURIComponent(archiveFolder)}#${place}`,
    htmlLink: (name, place) => new URL(`html/${encodeURIComponent(name)}/#${place}`, archive).href,
  });
  form.addEventListener('submit', () => run(input.value));
}
