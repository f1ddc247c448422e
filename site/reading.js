// The reading view (#reading): while the reader's viewer shows a section on a
// small screen (site/layout.js decides when), its text screen as real text at
// a readable size: the title row, the 21 rows of the page and the status row
// with its figures, each element holding exactly what that screen row shows
// (trailing blanks aside), from the page's one source of text rows
// (site/text-rows.js); the title and status rows run their blanks together
// on the screen (CSS), their text stays the row's. The two rules of the
// viewer's frame become lines. It
// follows the program page by page; the keys and gestures that move the
// program (site/keypad.js, site/touch.js) move it.

import { currentScreen, kRows, subscribe } from './text-rows.js';
import { kPageFirstRow, kPageRows, kStatusRow, kTextColumns as kColumns } from './issue-facts.js';

// Screen rows (counted from 1) as the viewer lays them out.
const kTitleRow = 1;
const kFirstPageRow = kPageFirstRow;
const kLastPageRow = kPageFirstRow + kPageRows - 1;
// The reading view's type never goes below this (CSS px), and grows with the
// width while 80 columns still fit.
const kSmallestFontPx = 14;
const kLargestFontPx = 20;
// Line heights, from the most open down to where wrapped rows still read.
const kLineHeights = [1.22, 1.15, 1.08, 1.0];
// A monospace character's advance, in ems, for the fit by width.
const kCharacterEm = 0.6;

export function startReading() {
  const view = document.getElementById('reading');
  const title = document.createElement('h2');
  title.className = 'title-row';
  title.dataset.row = String(kTitleRow);
  const page = document.createElement('div');
  page.className = 'page-rows';
  const rows = [];
  for (let row = kFirstPageRow; row <= kLastPageRow; ++row) {
    const element = document.createElement('div');
    element.className = 'page-row';
    element.dataset.row = String(row);
    page.append(element);
    rows.push(element);
  }
  const statusRow = document.createElement('p');
  statusRow.className = 'status-row';
  statusRow.dataset.row = String(kStatusRow);
  // Paging changes the status: screen readers hear where the page is.
  statusRow.setAttribute('aria-live', 'polite');
  view.append(title, page, statusRow);

  let shownText = null;
  const show = (screen) => {
    if (view.hidden || screen.rows.length !== kRows || screen.text === shownText) return;
    shownText = screen.text;
    const line = (row) => screen.rows[row - 1].trimEnd();
    title.textContent = line(kTitleRow);
    rows.forEach((element, i) => {
      const text = line(kFirstPageRow + i);
      if (element.textContent !== text) element.textContent = text;
    });
    statusRow.textContent = line(kStatusRow);
    fitLines();
  };

  // All 21 rows on the screen, so that paging skips none: wrapped rows close
  // up as far as needed.
  const fitLines = () => {
    for (const height of kLineHeights) {
      page.style.lineHeight = String(height);
      if (page.scrollHeight <= page.clientHeight) return;
    }
  };

  // As large as 80 columns fit in the width, never below the readable size
  // (longer lines then wrap).
  const fitType = () => {
    const width = view.clientWidth;
    if (!width) return;
    const fit = Math.floor(width / (kColumns * kCharacterEm));
    view.style.fontSize = `${Math.max(kSmallestFontPx, Math.min(kLargestFontPx, fit))}px`;
    fitLines();
  };

  // A page turn redraws the screen line by line: what the view shows is
  // brought up to date once per frame of the browser's.
  let latest = null;
  const showLatest = () => {
    const screen = latest;
    latest = null;
    if (screen) show(screen);
  };
  const follow = (screen) => {
    if (latest === null) requestAnimationFrame(showLatest);
    latest = screen;
  };

  new ResizeObserver(fitType).observe(view);
  // Shown: the screen as it is now.
  new MutationObserver(() => {
    shownText = null;
    fitType();
    show(currentScreen());
  }).observe(view, { attributes: true, attributeFilter: ['hidden'] });
  subscribe(follow);
}
