// The text layer: the program's text screen as real text laid over the canvas
// cell for cell, transparent (the pixels stay what they are) but selectable,
// so that a drag, Ctrl+A and Ctrl+C copy what the screen shows and the
// browser's own find finds its words. It is also what screen readers read:
// the rows as a list, the reader's menu as a list of its four entries, and a
// polite live region that announces what changed (a section opened, a new
// page, the highlighted entry, a DOS screen), debounced. It only reads the
// screen (text-rows.js); keyboard focus stays with the program.
import { subscribe, currentScreen, kRows, kColumns } from './text-rows.js';
import { kSectionTitles, kPageFirstRow, kPageRows } from './issue-facts.js';

// The menu's entries, as its picture shows them.
const kMenuEntries = [...kSectionTitles, 'Exit to DOS'];
// The viewer's page, from screen row 0.
const kFirstPageRow = kPageFirstRow - 1;
// An announcement is made in the frame that shows the new screen once the
// program has drawn it and waits for a key; when the last one was made less
// than kAnnounceGapMs before (a key held down, keys pressed in quick
// succession) it waits instead until the screen has stayed the same for
// kAnnounceDelayMs.
const kAnnounceGapMs = 250;
const kAnnounceDelayMs = 400;

let layer = null;
let rowElements = [];
let rowTexts = [];  // each row's text node
let menuList = null;
let live = null;  // the live region's text node (in a box of its own inside the region)
let programWaits = () => true;  // the program waits for a key
let canvas = null;
let mark = null;  // { row, column, length } of the find's match
let shownRows = [];
let announceTimer = 0;
let announcedAt = -Infinity;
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
    const topLine = (screen.rows[kFirstPageRow] || '').trim();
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
  clearTimeout(announceTimer);
  announceTimer = 0;
  const screen = currentScreen();
  const text = announcement(screen);
  lastAnnounced = {
    program: screen.program,
    section: screen.place ? screen.place.section : 0,
    top: screen.place ? screen.place.top : 0,
    menu: screen.menu ? screen.menu.highlighted : 0,
    text: screen.place || screen.menu ? '' : screen.rows.map((row) => row.trim()).filter((row) => row !== '').join('. '),
  };
  if (!text) return;
  say(text);
  announcedAt = performance.now();
}

function scheduleAnnouncement() {
  clearTimeout(announceTimer);
  if (programWaits() && performance.now() - announcedAt >= kAnnounceGapMs) announce();
  else announceTimer = setTimeout(announce, kAnnounceDelayMs);
}

// Reads the viewer's page (the "Read the page" button), or whatever text
// the screen holds.
export function readPage() {
  const screen = currentScreen();
  const lines = screen.place ? pageLines(screen.rows) : screen.rows.map((row) => row.trimEnd());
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
  showRows(currentScreen().rows);  // the rows the mark was made for
  const old = mark;
  mark = next;
  if (old) renderRow(old.row);
  if (mark) renderRow(mark.row);
}

// -------------------------------------------------------------------- start

export function installTextLayer({ screenBox, canvas: screenCanvas, announcer, waitsForKey }) {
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
  new ResizeObserver(fit).observe(canvas);
  window.addEventListener('resize', fit);
  document.addEventListener('copy', onCopy);
  if (document.fonts) document.fonts.ready.then(fit);
  fit();
  // The rows go into the page once per animation frame at most: PgDn
  // slides the text through 21 lines, and only what is shown counts.
  let frameRequested = false;
  const update = () => {
    frameRequested = false;
    const screen = currentScreen();
    // A mark belongs to the page it was made on.
    if (mark && mark.placeKey !== placeKeyOf(screen)) mark = null;
    showRows(screen.rows);
    showMenu(screen.menu);
    scheduleAnnouncement();
  };
  subscribe(() => {
    if (frameRequested) return;
    frameRequested = true;
    requestAnimationFrame(update);
  });
}
