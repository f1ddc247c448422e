// The reading view (#reading): while the reader's viewer shows a section on a
// small screen (site/layout.js decides when), the section as flowing text,
// read like an e-reader. Its blocks come from the reflow of the viewer's
// lines (common/section_layout/section_reflow.h, through the WebAssembly
// module issue-lines): headings, paragraphs wrapped to the width, list items
// with a hanging indent, and preformatted blocks (frames, tables, drawings)
// kept whole, scaled to the width where they can be and otherwise scrolling
// sideways in a region of their own.
//
// The column scrolls natively; PgUp/PgDn (a screenful), Home, End and the
// cursor keys move it instead of the program. The place follows the reader:
// the status and the address name the first line in view, and leaving the
// view (Esc, "Picture", turning the phone) brings the program to that line
// with its own keys. Type size: A− / A+, 14 px at least, 16 px by default,
// remembered. Find works here too: Enter goes to the next match, which is
// marked and announced.
import { currentScreen, subscribe } from './text-rows.js';
import { kSectionNames, kSectionTitles } from './issue-facts.js';
import { dismissReading } from './layout.js';

const kFontKey = 'vorel:reading-font';
const kDefaultFontPx = 16;
const kSmallestFontPx = 14;
const kLargestFontPx = 28;
const kFontStepPx = 2;
// A preformatted block is made smaller down to this to fit the width; any
// wider, it scrolls sideways in its own region.
const kSmallestPreFontPx = 9;
// The address follows the first line in view once scrolling has settled.
const kAddressDelayMs = 150;

let blocksModule = null;
let cached = { bytes: null, sections: [] };

// The issue's sections as blocks: [{ lines, blocks }, ...] for sections 1..3.
async function issueBlocks(bytes) {
  if (cached.bytes === bytes) return cached.sections;
  blocksModule ??= import('./issue-lines.js').then((script) => script.default());
  const module = await blocksModule;
  const at = module._malloc(bytes.length || 1);
  module.HEAPU8.set(bytes, at);
  const sections = [];
  for (let s = 1; s <= kSectionNames.length; ++s) {
    sections.push(JSON.parse(module.UTF8ToString(module._vorel_issue_blocks(at, bytes.length, s))));
  }
  module._free(at);
  cached = { bytes, sections };
  return sections;
}

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// A source line's text, its drawing characters (frame edges, rules) hidden
// from screen readers.
function lineSpan(text, line, { decoration = false } = {}) {
  const span = element('span', 'line');
  span.dataset.line = String(line);
  if (!decoration) {
    span.textContent = text;
    return span;
  }
  for (const part of text.split(/([\u2500-\u259f]+)/)) {
    if (part === '') continue;
    if (/^[\u2500-\u259f]+$/.test(part)) {
      const drawn = element('span', 'deco', part);
      drawn.setAttribute('aria-hidden', 'true');
      span.append(drawn);
    } else {
      span.append(part);
    }
  }
  return span;
}

function flowingLines(parent, block) {
  block.lines.forEach((text, i) => {
    if (i > 0) parent.append(block.breaks[i - 1] ? element('br') : ' ');
    parent.append(lineSpan(text, block.first + i));
  });
}

// The blocks as elements: real structure for assistive technology.
function renderBlocks(container, section, { blocks }) {
  container.replaceChildren();
  let list = null;
  for (const block of blocks) {
    if (block.kind !== 'item') list = null;
    switch (block.kind) {
      case 'heading': {
        const heading = element('h3', 'heading');
        heading.append(lineSpan(block.lines[0], block.first));
        container.append(heading);
        break;
      }
      case 'rule': {
        const rule = element('hr', 'rule');
        rule.dataset.line = String(block.first);
        rule.classList.add('line');
        container.append(rule);
        break;
      }
      case 'paragraph': {
        const paragraph = element('p', 'para');
        if (block.indent > block.bodyIndent) paragraph.classList.add('first');
        flowingLines(paragraph, block);
        container.append(paragraph);
        break;
      }
      case 'item': {
        if (!list) {
          list = element('ul', 'items');
          container.append(list);
        }
        const item = element('li', 'item');
        const marker = element('span', 'marker', block.marker);
        if (!/^\(?[0-9a-z]+[.)]$/i.test(block.marker)) marker.setAttribute('aria-hidden', 'true');
        const text = element('span', 'text');
        flowingLines(text, block);
        item.append(marker, text);
        list.append(item);
        break;
      }
      default: {
        const box = element('div', 'pre-box');
        box.setAttribute('role', 'region');
        box.setAttribute('aria-label', block.first === block.last
          ? `${section}, preformatted text, line ${block.first}`
          : `${section}, preformatted text, lines ${block.first} to ${block.last}`);
        const pre = element('pre', 'pre');
        block.lines.forEach((text, i) => {
          if (i > 0) pre.append('\n');
          pre.append(lineSpan(text, block.first + i, { decoration: true }));
        });
        box.append(pre);
        container.append(box);
      }
    }
  }
}

function storedFont() {
  try {
    const px = Number(localStorage.getItem(kFontKey));
    if (px >= kSmallestFontPx && px <= kLargestFontPx) return px;
  } catch { /* storage turned off */ }
  return kDefaultFontPx;
}

export function startReading({ issue, reader }) {
  const view = document.getElementById('reading');
  const bar = element('div', 'reading-bar');
  const title = element('h2', 'reading-title');
  title.id = 'reading-title';
  const smaller = element('button', 'reading-smaller', 'A−');
  const larger = element('button', 'reading-larger', 'A+');
  smaller.type = larger.type = 'button';
  smaller.setAttribute('aria-label', 'A− Smaller text');
  larger.setAttribute('aria-label', 'A+ Larger text');
  const copy = element('button', 'reading-copy', 'Copy link');
  copy.type = 'button';
  const picture = element('button', 'reading-picture', 'Picture');
  picture.type = 'button';
  picture.title = 'Esc';
  const find = element('form', 'reading-find');
  find.setAttribute('role', 'search');
  const findText = element('input');
  findText.type = 'search';
  findText.setAttribute('aria-label', 'Find in the issue');
  findText.placeholder = 'Find';
  findText.setAttribute('enterkeyhint', 'search');
  const findButton = element('button', '', 'Find');
  findButton.type = 'submit';
  const findStatus = element('span', 'reading-find-status');
  findStatus.setAttribute('role', 'status');
  find.append(findText, findButton, findStatus);
  bar.append(title, smaller, larger, copy, picture, find);
  const text = element('div', 'reading-text');
  text.tabIndex = 0;
  text.setAttribute('role', 'region');
  text.setAttribute('aria-labelledby', 'reading-title');
  const status = element('p', 'reading-status');
  status.setAttribute('aria-live', 'polite');
  view.replaceChildren(bar, text, status);

  let fontPx = storedFont();
  let shown = null;  // { section, lines } of the blocks in the view
  let firstLine = 1;
  let pendingMatch = null;  // a match in another section, until it shows
  let lastMatch = null;
  let addressTimer = 0;

  const lineElements = () => text.querySelectorAll('.line[data-line]');
  const lineOf = (node) => Number(node.dataset.line);

  // The first source line whose text is (partly) in view.
  const firstLineInView = () => {
    const lines = lineElements();
    if (lines.length === 0) return 1;
    const top = text.getBoundingClientRect().top;
    let low = 0;
    let high = lines.length - 1;
    while (low < high) {
      const middle = (low + high) >> 1;
      const rects = lines[middle].getClientRects();
      const bottom = rects.length ? rects[rects.length - 1].bottom : lines[middle].getBoundingClientRect().bottom;
      if (bottom <= top + 1) low = middle + 1;
      else high = middle;
    }
    return lineOf(lines[low]);
  };

  const lineElement = (line) => {
    let best = null;
    for (const node of lineElements()) {
      best = node;
      if (lineOf(node) >= line) break;
    }
    return best;
  };

  const scrollToLine = (line) => {
    const node = lineElement(line);
    if (!node) return;
    const rects = node.getClientRects();
    const top = (rects.length ? rects[0].top : node.getBoundingClientRect().top) - text.getBoundingClientRect().top;
    text.scrollTop += top;
    placeFollows();
  };

  const sectionName = () => kSectionNames[shown.section - 1];

  const placeFollows = () => {
    if (!shown) return;
    firstLine = firstLineInView();
    status.textContent = `${kSectionTitles[shown.section - 1]}, line ${firstLine} of ${shown.lines}`;
    clearTimeout(addressTimer);
    addressTimer = setTimeout(() => {
      if (view.hidden || !shown) return;
      const place = firstLine === 1 ? sectionName() : `${sectionName()}:${firstLine}`;
      history.replaceState(history.state, '', `${location.pathname}${location.search}#${place}`);
    }, kAddressDelayMs);
  };

  // Preformatted blocks: as large as the text where they fit, smaller down
  // to the smallest size to fit the width, else scrolling in their region.
  const fitPreformatted = () => {
    for (const box of text.querySelectorAll('.pre-box')) {
      const pre = box.firstChild;
      pre.style.fontSize = `${fontPx}px`;
      const natural = pre.scrollWidth;
      const room = box.clientWidth;
      if (natural > room && natural > 0) {
        pre.style.fontSize = `${Math.max(kSmallestPreFontPx, Math.floor(fontPx * room / natural * 10) / 10)}px`;
      }
      const scrolls = pre.scrollWidth > box.clientWidth + 1;
      if (scrolls) box.tabIndex = 0;
      else box.removeAttribute('tabindex');
    }
  };

  const applyFont = () => {
    const line = firstLine;
    text.style.fontSize = `${fontPx}px`;
    smaller.disabled = fontPx <= kSmallestFontPx;
    larger.disabled = fontPx >= kLargestFontPx;
    fitPreformatted();
    if (shown) scrollToLine(line);
  };
  const changeFont = (step) => {
    fontPx = Math.max(kSmallestFontPx, Math.min(kLargestFontPx, fontPx + step));
    try {
      localStorage.setItem(kFontKey, String(fontPx));
    } catch { /* not remembered */ }
    applyFont();
  };
  smaller.addEventListener('click', () => changeFont(-kFontStepPx));
  larger.addEventListener('click', () => changeFont(kFontStepPx));

  const mark = (match) => {
    for (const old of text.querySelectorAll('mark')) old.replaceWith(...old.childNodes);
    text.normalize();
    const node = lineElement(match.line);
    if (!node || lineOf(node) !== match.line) return;
    const source = node.textContent;
    const at = source.toLowerCase().indexOf(match.word);
    if (at < 0) return;
    const highlight = element('mark', '', source.slice(at, at + match.word.length));
    node.replaceChildren(source.slice(0, at), highlight, source.slice(at + match.word.length));
    scrollToLine(match.line);
    findStatus.textContent = `“${match.shownWord}”: ${kSectionTitles[match.section - 1]}, line ${match.line}.`;
    lastMatch = match;
  };

  // Shows the section the program is in, at the program's top line.
  let wanted = 0;  // the section being shown (its blocks may still come)
  const showSection = async (place) => {
    const { bytes } = issue.current();
    if (!bytes) return;
    wanted = place.section;
    const sections = await issueBlocks(bytes);
    if (view.hidden || wanted !== place.section) return;
    const data = sections[place.section - 1];
    title.textContent = place.title;
    renderBlocks(text, place.title, data);
    shown = { section: place.section, lines: data.lines };
    // The program may have moved while the blocks came (a link's seek).
    const now = currentScreen().place;
    programTop = now && now.section === place.section ? now.top : place.top;
    applyFont();
    scrollToLine(programTop);
    if (pendingMatch && pendingMatch.section === place.section) {
      const match = pendingMatch;
      pendingMatch = null;
      mark(match);
    }
  };

  let programTop = 0;
  subscribe((screen) => {
    if (view.hidden || !screen.place) return;
    if (wanted !== screen.place.section) {
      programTop = screen.place.top;
      showSection(screen.place);
    } else if (shown && screen.place.top !== programTop) {
      // The program moved (its keys on screen, a link): the view follows.
      programTop = screen.place.top;
      scrollToLine(programTop);
    }
  });

  let frame = 0;
  text.addEventListener('scroll', () => {
    if (!frame) frame = requestAnimationFrame(() => { frame = 0; placeFollows(); });
  }, { passive: true });
  new ResizeObserver(() => { if (!view.hidden) applyFont(); }).observe(text);

  // Shown: the section at the program's place; hidden: the program brought
  // to the first line that was in view.
  new MutationObserver(() => {
    if (!view.hidden) {
      shown = null;
      wanted = 0;
      const screen = currentScreen();
      if (screen.place) {
        programTop = screen.place.top;
        showSection(screen.place);
      }
      return;
    }
    const screen = currentScreen();
    if (shown && screen.place && screen.place.section === shown.section && screen.place.top !== firstLine) {
      reader.seek(`${sectionName()}:${firstLine}`);
    }
    shown = null;
    wanted = 0;
  }).observe(view, { attributes: true, attributeFilter: ['hidden'] });

  // The keys that move the program move the column while it shows.
  const kScrollKeys = new Set(['PageDown', 'PageUp', 'Home', 'End', 'ArrowDown', 'ArrowUp', 'Escape']);
  window.addEventListener('keydown', (event) => {
    if (view.hidden || !kScrollKeys.has(event.code) || event.altKey || event.ctrlKey || event.metaKey) return;
    const target = event.target;
    if (target instanceof HTMLInputElement) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const line = parseFloat(getComputedStyle(text).lineHeight) || fontPx * 1.5;
    const screenful = Math.max(line, text.clientHeight - line);
    switch (event.code) {
      case 'PageDown': text.scrollBy(0, screenful); break;
      case 'PageUp': text.scrollBy(0, -screenful); break;
      case 'Home': text.scrollTop = 0; break;
      case 'End': text.scrollTop = text.scrollHeight; break;
      case 'ArrowDown': text.scrollBy(0, line); break;
      case 'ArrowUp': text.scrollBy(0, -line); break;
      default: dismissReading();
    }
  }, { capture: true });
  // Keys released after the view handled them stay away from the program too.
  window.addEventListener('keyup', (event) => {
    if (!view.hidden && kScrollKeys.has(event.code) && !(event.target instanceof HTMLInputElement)) {
      event.stopImmediatePropagation();
    }
  }, { capture: true });

  picture.addEventListener('click', () => dismissReading());
  copy.addEventListener('click', () => {
    clearTimeout(addressTimer);
    if (shown) {
      const place = firstLine === 1 ? sectionName() : `${sectionName()}:${firstLine}`;
      history.replaceState(history.state, '', `${location.pathname}${location.search}#${place}`);
    }
    document.getElementById('copy-link').click();
    const label = document.getElementById('copy-link').textContent;
    copy.textContent = label === 'Copy link' ? 'Copy link' : label;
    setTimeout(() => { copy.textContent = 'Copy link'; }, 2000);
    copy.focus();
  });

  find.addEventListener('submit', async (event) => {
    event.preventDefault();
    const shownWord = findText.value.trim();
    if (shownWord === '' || !shown) return;
    const word = shownWord.toLowerCase();
    const { bytes } = issue.current();
    const sections = await issueBlocks(bytes);
    // From the last match of this word, else from the first line in view.
    const from = lastMatch && lastMatch.word === word
      ? { section: lastMatch.section, line: lastMatch.line + 1 }
      : { section: shown.section, line: firstLine };
    const count = sections.length;
    for (let step = 0; step <= count; ++step) {
      const s = ((from.section - 1 + step) % count) + 1;
      for (const block of sections[s - 1].blocks) {
        for (let i = 0; i < block.lines.length; ++i) {
          const line = block.first + i;
          if (step === 0 && line < from.line) continue;
          if (step === count && line >= from.line) continue;
          if (!block.lines[i].toLowerCase().includes(word)) continue;
          const match = { section: s, line, word, shownWord };
          if (s === shown.section) {
            mark(match);
          } else {
            pendingMatch = match;
            findStatus.textContent = `Going to the ${kSectionNames[s - 1]}, line ${line}…`;
            reader.seek(`${kSectionNames[s - 1]}:${line}`);
          }
          return;
        }
      }
    }
    lastMatch = null;
    findStatus.textContent = `“${shownWord}” is not in this issue.`;
  });
}
