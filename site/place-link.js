// A link to the page you are reading, and continuing where you left off.
// The address names the place the viewer shows: #article, #newsletter or
// #memberlist, with :N for the top line when it is not the first
// (#newsletter:40), after ?issue=NAME when the issue came from a link. It
// follows the reader (history.replaceState) once the reader settles on a
// place, and at once when the page is hidden or left: a quick run of pages
// changes it once (each change costs the browser's own window a relayout of
// its address). Opening such an address skips the intro and the reader is
// brought there by its own keys (host/place); so does a new fragment typed
// into the address of the open page. A bad fragment is ignored, and the
// address goes back to the place shown. The last issue opened (its bytes when it was a
// file of the reader's own) and the place in it are kept in the browser's
// storage and offered on the next visit.
import { subscribe } from './text-rows.js';
import { kSectionNames, kSectionTitles } from './issue-facts.js';
import { readStored, recordProblem } from './stored-data.js';

const kStorageKey = 'vorel:last-read';
// Places are written to storage at most this often while paging.
const kSaveDelayMs = 500;
// The address changes once the place has stayed the same this long: longer
// than the pause between pages turned by a reader flicking through.
const kAddressDelayMs = 1000;

// "newsletter:40" from "#newsletter:40"; null for anything else.
export function parsePlace(fragment) {
  const match = /^#?([a-z]+)(?::([1-9]\d{0,8}))?$/.exec(fragment || '');
  if (!match || !kSectionNames.includes(match[1])) return null;
  return match[2] ? `${match[1]}:${match[2]}` : match[1];
}

export function linkedPlace() {
  return parsePlace(location.hash);
}

function placeName(place) {
  return place.top === 1 ? place.name : `${place.name}:${place.top}`;
}

function describe(name) {
  const [section, line] = name.split(':');
  return `${kSectionTitles[kSectionNames.indexOf(section)]}, line ${line || 1}`;
}

// Storage: bytes as base64, in chunks (a 1.44 MB issue is too large for
// one call of String.fromCharCode).
function toBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

function fromBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function loadRemembered() {
  return readStored(kStorageKey, JSON.parse, (saved) => recordProblem(saved, (place) => parsePlace(place) === place));
}

function forget() {
  try {
    localStorage.removeItem(kStorageKey);
  } catch { /* storage turned off: nothing kept */ }
}

export function installPlaceLinks({ issue, reader, loadIssue }) {
  const copyButton = document.getElementById('copy-link');
  const copyLabel = copyButton.querySelector('.label');
  const bar = document.getElementById('continue');
  const barText = document.getElementById('continue-text');

  // The address follows the viewer; outside it the fragment goes.
  let shownName = null;
  let wantedName = null;
  let addressTimer = 0;
  let saveTimer = 0;
  let savedBytes = null;  // the bytes the stored record holds
  const follow = () => {
    addressTimer = 0;
    const name = wantedName;
    if (name === shownName) return;
    shownName = name;
    history.replaceState(history.state, '', `${location.pathname}${location.search}${name ? `#${name}` : ''}`);
    if (!name) return;
    clearTimeout(saveTimer);
    saveTimer = setTimeout(() => remember(name), kSaveDelayMs);
  };
  subscribe((screen) => {
    if (screen.program !== 'reader') return;
    const name = screen.place ? placeName(screen.place) : '';
    if (name === wantedName) return;
    wantedName = name;
    clearTimeout(addressTimer);
    addressTimer = wantedName !== shownName ? setTimeout(follow, kAddressDelayMs) : 0;
  });
  // Hidden or left: the address and the place kept are the reader's now.
  const followNow = () => {
    if (!addressTimer) return;
    clearTimeout(addressTimer);
    follow();
    clearTimeout(saveTimer);
    if (shownName) remember(shownName);
  };
  document.addEventListener('visibilitychange', () => { if (document.hidden) followNow(); });
  window.addEventListener('pagehide', followNow);

  // A fragment typed into the address (or a link within the page): the
  // reader goes there as a link's reader does.
  window.addEventListener('hashchange', () => {
    const place = linkedPlace();
    if (!place) {
      // Not a place: the address says where the reader is.
      if (shownName !== null) history.replaceState(history.state, '', `${location.pathname}${location.search}${shownName ? `#${shownName}` : ''}`);
      return;
    }
    if (place === shownName) return;
    shownName = place;
    reader.seek(place);
  });

  function remember(name) {
    const current = issue.current();
    const record = { place: name, issue: current.name, linked: current.linked, savedAt: Date.now() };
    try {
      // The bytes of an issue the reader opened from a file of their own:
      // a linked or the sample issue is fetched again.
      if (current.chosen && current.bytes) {
        record.bytes = savedBytes === current.bytes ? loadRemembered()?.bytes : toBase64(current.bytes);
      }
      localStorage.setItem(kStorageKey, JSON.stringify(record));
      savedBytes = current.chosen ? current.bytes : null;
    } catch {
      // Over the storage's limit (or storage turned off): the place alone.
      try {
        delete record.bytes;
        record.bytesLost = true;
        localStorage.setItem(kStorageKey, JSON.stringify(record));
      } catch { /* nothing can be kept */ }
    }
  }

  copyButton.addEventListener('click', async () => {
    // The link is to the place shown now, settled or not.
    if (addressTimer) {
      clearTimeout(addressTimer);
      follow();
    }
    const link = location.href;
    try {
      await navigator.clipboard.writeText(link);
      copyLabel.textContent = 'Link copied';
    } catch {
      // Without clipboard access the address bar holds the same link.
      copyLabel.textContent = 'Copy the address bar';
    }
    setTimeout(() => { copyLabel.textContent = 'Copy link'; }, 2000);
    document.getElementById('screen').focus();
  });

  // The offer to continue: only on a visit that is not a link to a place.
  const saved = loadRemembered();
  if (!saved || linkedPlace()) return;
  const fromLink = new URLSearchParams(location.search).get('issue');
  // A file of the reader's own that storage could not hold cannot be read
  // again from here.
  if (saved.bytesLost) return;
  barText.textContent = `Continue reading ${saved.issue}: ${describe(saved.place)}?`;
  bar.hidden = false;
  document.getElementById('continue-forget').addEventListener('click', () => {
    forget();
    bar.hidden = true;
    document.getElementById('screen').focus();
  });
  document.getElementById('continue-yes').addEventListener('click', async () => {
    bar.hidden = true;
    if (saved.bytes) {
      issue.use(fromBase64(saved.bytes), saved.issue);
    } else if (saved.linked && fromLink !== saved.issue) {
      // The issue came from a link: follow it again, at the place.
      location.assign(`${location.pathname}?issue=${encodeURIComponent(saved.issue)}#${saved.place}`);
      return;
    } else {
      await loadIssue();
    }
    reader.readAt(saved.place);
  });
}
