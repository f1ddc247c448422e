// The text layer: the program's text screen as real text laid over the canvas
// cell for cell, transparent (the pixels stay what they are) but selectable,
// so that a drag, Ctrl+A and Ctrl+C copy what the screen shows and the
// browser's own find finds its words. It is also what screen readers read:
// the rows as a list, the reader's menu as a list of its four entries, and a
// polite live region that announces what changed (a section opened, a new
// page, the highlighted entry, a DOS screen). It only reads the screen
// (text-rows.js); keyboard focus stays with the program.
//
// When it follows the screen. A page turn shown in the layer costs the main
// thread about 2 ms (its text laid out and painted, the live region's too),
// so the layer does not follow pages turned in quick succession one by one:
// - A change after a quiet moment (kQuickTurnMs or more since the screen last
//   changed and since the layer last followed a settled screen, one the
//   program has drawn and waits at for a user's key) starts a turn: the
//   layer follows it in the next animation frame, and every further frame of
//   that turn too, until the program waits again. Reading at a normal pace,
//   the layer is always in step.
// - A change that comes sooner (pages turned quickly, a key held down) waits
//   until the screen has stayed the same for kSettleMs, but no longer than
//   kMaxLagMs after the first change it waits for: a run of quick turns is
//   one update when it stops (and one every kMaxLagMs while it goes on).
//   So do the changes while the page brings the reader to a place (a link,
//   find), and the layer follows the place reached when the seek ends.
// - Whatever reads the layer brings it up to date first (catchUp): a pointer
//   on the screen, a selection, Ctrl or Cmd with a key (select all, copy,
//   the browser's find), focus on another control of the page (the find
//   field, "Read the page"), a find's mark, the page shown again.
// The live region speaks when the layer arrives at a settled screen (or one
// that has stayed the same for kSettleMs, such as the program's last
// screen), so that a screen reader hears where paging stopped rather than a
// queue of pages passed.
import { subscribe, currentScreen, kRows, kColumns } from './text-rows.js';
import { kSectionTitles, kExitEntryTitle, kPageFirstRow, kPageRows } from './issue-facts.js';
import { spokenRow } from './decoration.js';

// The menu's entries, as its picture shows them.
const kMenuEntries = [...kSectionTitles, kExitEntryTitle];
// The viewer's page, from screen row 0.
const kFirstPageRow = kPageFirstRow - 1;
// Above. kSettleMs is longer than the pause between pages turned by a
// reader flicking through (bench/web/text-layer.mjs turns one every 0.4 s).
const kQuickTurnMs = 1000;
const kSettleMs = 500;
const kMaxLagMs = 2000;

let layer = null;
let rowElements = [];
let rowTexts = [];  // each row's text node
let menuList = null;
let live = null;  // the live region's text node (in a box of its own inside the region)
let programWaits = () => true;  // the program waits for a key
let seeking = () => false;  // the page presses the keys (a link, find)
let canvas = null;
let mark = null;  // { row, column, length } of the find's match
let shownRows = [];
// Following the screen (above).
let behind = false;  // the screen changed since the layer last showed it
let unsettled = false;  // ... since the layer last followed a settled screen
let inTurn = false;  // following a turn frame by frame
let followedAt = -Infinity;  // when the layer last followed a settled screen
let changedAt = -Infinity;  // when the screen last changed
let deferredSince = null;  // the first change the layer waits for
let settleTimer = 0;
let frameRequested = false;
let lastAnnounced = { program: '', section: 0, top: 0, menu: 0, text: '' };

function makeElement(tag, attributes = {}, parent = null) {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  if (parent) parent.appendChild(element);
  return element;
}

// Lays the layer over the canvas: the same box, and a font whose cells are
// the canvas's cells (letter spacing makes up the font's own advance).
function fit() {
  if (!layer || !canvas) return;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (width === 0 || height === 0) return;
  layer.style.left = `${canvas.offsetLeft}px`;
  layer.style.top = `${canvas.offsetTop}px`;
  layer.style.width = `${width}px`;
  layer.style.height = `${height}px`;
  const rowHeight = height / kRows;
  const fontSize = rowHeight * 0.8;
  const probe = document.createElement('canvas').getContext('2d');
  const family = getComputedStyle(layer).fontFamily;
  probe.font = `${fontSize}px ${family}`;
  const advance = probe.measureText('M'.repeat(kColumns)).width / kColumns;
  layer.style.fontSize = `${fontSize}px`;
  layer.style.lineHeight = `${rowHeight}px`;
  layer.style.letterSpacing = `${width / kColumns - advance}px`;
}

// A row is one text node whose value changes; only a marked row holds more.
function renderRow(index) {
  const element = rowElements[index];
  const text = shownRows[index] ?? '';
  if (mark && mark.row === index) {
    element.textContent = '';
    element.append(text.slice(0, mark.column));
    const marked = makeElement('mark', {}, element);
    marked.textContent = text.slice(mark.column, mark.column + mark.length);
    element.append(text.slice(mark.column + mark.length));
    return;
  }
  const node = rowTexts[index];
  if (element.firstChild !== node || node.nextSibling) element.replaceChildren(node);
  node.nodeValue = text;
  // A row of drawing characters is named, not spelled (site/decoration.js).
  const spoken = spokenRow(text);
  if (spoken !== text) element.setAttribute('aria-label', spoken);
  else if (element.hasAttribute('aria-label')) element.removeAttribute('aria-label');
}

function showRows(rows) {
  const old = shownRows;
  shownRows = rows;
  for (let i = 0; i < kRows; ++i) {
    const marked = rowElements[i].firstChild !== rowTexts[i] || rowTexts[i].nextSibling;
    if (old[i] !== rows[i] || (mark && mark.row === i) || marked) renderRow(i);
  }
  const hidden = rows.length === 0;
  if (layer.hidden !== hidden) layer.hidden = hidden;
}

function showMenu(menu) {
  if (menuList.hidden !== !menu) menuList.hidden = !menu;
  if (!menu) return;
  menuList.querySelectorAll('li').forEach((item, i) => {
    if (i + 1 === menu.highlighted) item.setAttribute('aria-current', 'true');
    else item.removeAttribute('aria-current');
  });
}

// ------------------------------------------------------------ announcements

function say(text) {
  if (!text) return;
  // A changed text is read at once; the same text again is read again only
  // after the region was emptied.
  if (live.nodeValue !== text) {
    live.nodeValue = text;
    return;
  }
  live.nodeValue = '';
  requestAnimationFrame(() => { live.nodeValue = text; });
}

function pageLines(rows) {
  return rows.slice(kFirstPageRow, kFirstPageRow + kPageRows).map((row) => row.trimEnd());
}

function announcement(screen) {
  const last = lastAnnounced;
  if (screen.place) {
    const { title, top, last: lastTop, section } = screen.place;
    const topLine = spokenRow((screen.rows[kFirstPageRow] || '').trim());
    if (section !== last.section) return `${title}, line ${top} of ${lastTop}. ${topLine}`;
    if (top !== last.top) return `Line ${top} of ${lastTop}: ${topLine}`;
    return '';
  }
  if (screen.menu) {
    const entry = kMenuEntries[screen.menu.highlighted - 1];
    if (last.menu === 0) return `Menu: ${kMenuEntries.join(', ')}. ${entry} selected.`;
    if (screen.menu.highlighted !== last.menu) return `${entry}, ${screen.menu.highlighted} of ${kMenuEntries.length}`;
    return '';
  }
  // A text screen of its own (the intro's credit line, the DOS prompt's
  // screen after the reader): its lines.
  if (screen.rows.length > 0) {
    const text = screen.rows.map((row) => row.trim()).filter((row) => row !== '').join('. ');
    return text !== last.text ? text : '';
  }
  return '';
}

function announce() {
  const screen = currentScreen();
  const text = announcement(screen);
  lastAnnounced = {
    program: screen.program,
    section: screen.place ? screen.place.section : 0,
    top: screen.place ? screen.place.top : 0,
    menu: screen.menu ? screen.menu.highlighted : 0,
    text: screen.place || screen.menu ? '' : screen.rows.map((row) => row.trim()).filter((row) => row !== '').join('. '),
  };
  say(text);
}

// Reads the viewer's page (the "Read the page" button), or whatever text
// the screen holds.
export function readPage() {
  catchUp();
  const screen = currentScreen();
  const lines = (screen.place ? pageLines(screen.rows) : screen.rows.map((row) => row.trimEnd())).map(spokenRow);
  say(lines.filter((line) => line.trim() !== '').join('\n') || 'The screen shows no text.');
}

// ------------------------------------------------------------------ copying

// The selection lies in the layer.
function selectionInLayer() {
  const selection = window.getSelection();
  return selection && !selection.isCollapsed && selection.rangeCount > 0 &&
    layer.contains(selection.getRangeAt(0).commonAncestorContainer);
}

// Ctrl+A selects the screen's text and Ctrl+C copies a selection of it;
// both stay with the page. True when the key was the layer's.
export function textLayerKey(event) {
  if (!layer || layer.hidden || !event.ctrlKey || event.altKey || event.shiftKey || event.metaKey) return false;
  if (event.code === 'KeyA') {
    if (event.type === 'keydown') {
      event.preventDefault();
      const range = document.createRange();
      range.selectNodeContents(layer);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    }
    return true;
  }
  if (event.code === 'KeyC' && selectionInLayer()) return true;  // the browser copies
  return false;
}

// What is copied: the selected rows as the screen shows them, each row a
// line, its trailing blanks cut.
function onCopy(event) {
  catchUp();
  if (!selectionInLayer()) return;
  const text = window.getSelection().toString().split('\n').map((line) => line.trimEnd()).join('\n');
  event.clipboardData.setData('text/plain', text.replace(/\n+$/, '\n'));
  event.preventDefault();
}

// ---------------------------------------------------------------------- mark

export function placeKeyOf(screen) {
  return screen.place ? `${screen.place.section}:${screen.place.top}` : '';
}

// Marks `length` characters from `column` (0-based) of screen row `row`
// (0-based) while the viewer stays on the page `placeKey` names
// (placeKeyOf); null removes the mark.
export function setMark(next) {
  catchUp();  // the rows the mark was made for
  const old = mark;
  mark = next;
  if (old) renderRow(old.row);
  if (mark) renderRow(mark.row);
}

// ---------------------------------------------------------------- following

function startSettleTimer(ms) {
  clearTimeout(settleTimer);
  settleTimer = setTimeout(onSettleTimer, Math.max(0, ms));
}

function screenChanged() {
  const now = performance.now();
  const quietSince = Math.max(changedAt, followedAt);
  behind = true;
  unsettled = true;
  changedAt = now;
  if (!seeking() && (inTurn || now - quietSince >= kQuickTurnMs)) {
    // A turn after a quiet moment, or the rest of it: in the next frame,
    // once per frame at most (PgDn slides the text through 21 lines, and
    // only what is shown counts).
    inTurn = true;
    if (!frameRequested) {
      frameRequested = true;
      requestAnimationFrame(followInFrame);
    }
    return;
  }
  if (deferredSince === null) deferredSince = now;
  startSettleTimer(Math.min(kSettleMs, deferredSince + kMaxLagMs - now));
}

const settledScreen = () => programWaits() && !seeking();

// The layer follows a settled screen: it speaks, and the gap starts.
function settled() {
  clearTimeout(settleTimer);
  settleTimer = 0;
  inTurn = false;
  unsettled = false;
  followedAt = performance.now();
  announce();
}

// `stayed`: the screen has not changed for kSettleMs.
function follow(stayed) {
  if (!layer || (!behind && !unsettled)) return;
  if (behind) {
    behind = false;
    deferredSince = null;
    const screen = currentScreen();
    // A mark belongs to the page it was made on.
    if (mark && mark.placeKey !== placeKeyOf(screen)) mark = null;
    showRows(screen.rows);
    showMenu(screen.menu);
  }
  if (settledScreen() || stayed) {
    settled();
    return;
  }
  // The program is still drawing (or never waits: its last screen). Caught
  // up in the middle of quick turns, the gap goes on from here.
  if (!inTurn) followedAt = performance.now();
  startSettleTimer(kSettleMs);
}

function followInFrame() {
  frameRequested = false;
  follow(false);
}

function onSettleTimer() {
  settleTimer = 0;
  // The timer also ends at kMaxLagMs, while the screen may still change.
  follow(performance.now() - changedAt >= kSettleMs - 1);
}

// Brings the layer up to date at once: for whatever reads it.
export function catchUp() {
  follow(false);
}

// -------------------------------------------------------------------- start

// `onChange(listener)`: the page's word of changes ('waiting', 'seek ended').
export function installTextLayer({ screenBox, canvas: screenCanvas, announcer, waitsForKey, seeking: pageSeeks, onChange }) {
  canvas = screenCanvas;
  layer = makeElement('div', { id: 'text-layer', role: 'list', 'aria-label': 'Text screen', 'aria-roledescription': 'text screen' }, screenBox);
  layer.hidden = true;
  for (let i = 0; i < kRows; ++i) {
    rowElements.push(makeElement('div', { role: 'listitem', class: 'row' }, layer));
    rowTexts.push(rowElements[i].appendChild(document.createTextNode('')));
  }
  menuList = makeElement('ul', { id: 'menu-entries', class: 'visually-hidden', 'aria-label': 'Menu' }, screenBox);
  for (const entry of kMenuEntries) makeElement('li', {}, menuList).textContent = entry;
  menuList.hidden = true;
  // The text lies in a box of its own inside the region, so that a new
  // announcement lays out that box alone.
  live = makeElement('div', {}, announcer).appendChild(document.createTextNode(''));
  programWaits = waitsForKey;
  seeking = pageSeeks;
  new ResizeObserver(fit).observe(canvas);
  window.addEventListener('resize', fit);
  document.addEventListener('copy', onCopy);
  if (document.fonts) document.fonts.ready.then(fit);
  fit();
  // Whatever reads the layer finds it up to date.
  screenBox.addEventListener('pointerdown', catchUp, true);
  document.addEventListener('selectstart', catchUp, true);
  window.addEventListener('keydown', (event) => { if (event.ctrlKey || event.metaKey) catchUp(); }, true);
  document.addEventListener('focusin', (event) => { if (event.target !== canvas) catchUp(); });
  document.addEventListener('visibilitychange', () => { if (!document.hidden) catchUp(); });
  onChange((what) => {
    if (what === 'seek ended') catchUp();
    // The program waits for a key on a screen the layer already shows.
    if (what === 'waiting' && settledScreen() && !behind && unsettled) settled();
  });
  subscribe(screenChanged);
}
