// Find in the issue: a word and Enter bring the viewer to the next page,
// from the current position and across sections, where the word occurs. The
// lines are the viewer's own: the issue's sections are laid out by the
// reader's C++ rules, compiled to a small WebAssembly module
// (host/browser/issue_lines.cpp). The page only asks the reader to go there
// (host/place presses the viewer's keys) and marks the match in the text
// layer once the viewer shows it.
import { currentScreen } from './text-rows.js';
import { setMark, placeKeyOf } from './text-layer.js';
import { kSectionNames, kPageFirstRow } from './issue-facts.js';

const kSections = kSectionNames.length;
const kFirstPageRow = kPageFirstRow - 1;  // screen row of the page's first line, from 0

let layoutModule = null;
let laidOut = { bytes: null, sections: null };
// The last match shown: the next search starts after it.
let lastMatch = null;  // { section, line, column }

async function issueLines(bytes) {
  if (laidOut.bytes === bytes) return laidOut.sections;
  layoutModule ??= import('./issue-lines.js').then((script) => script.default());
  const module = await layoutModule;
  const at = module._malloc(bytes.length || 1);
  module.HEAPU8.set(bytes, at);
  const sections = [];
  for (let s = 1; s <= kSections; ++s) {
    const text = module.UTF8ToString(module._vorel_issue_lines(at, bytes.length, s));
    sections.push(text.replace(/\n$/, '').split('\n'));
  }
  module._free(at);
  laidOut = { bytes, sections };
  return sections;
}

// The first match of `needle` (lower case) at or after (section, line,
// column), going on through the sections and round to the start.
function findNext(sections, needle, from) {
  for (let step = 0; step <= kSections; ++step) {
    const s = ((from.section - 1 + step) % kSections) + 1;
    const lines = sections[s - 1];
    const firstLine = step === 0 ? from.line : 1;
    for (let line = firstLine; line <= lines.length; ++line) {
      const text = lines[line - 1].toLowerCase();
      const column = text.indexOf(needle, step === 0 && line === from.line ? from.column : 0);
      if (column >= 0) {
        // Back at the start section after a full round: only what lies
        // before the starting point is new.
        if (step === kSections && (line > from.line || (line === from.line && column >= from.column))) return null;
        return { section: s, line, column };
      }
    }
  }
  return null;
}

export function installFind({ issue, reader, loadIssue }) {
  const form = document.getElementById('find');
  const input = document.getElementById('find-text');
  const status = document.getElementById('find-status');
  let pending = null;  // the match the reader is being brought to

  const say = (text) => { status.textContent = text; };

  reader.onSeekEnded((reached) => {
    const match = pending;
    pending = null;
    if (!match) return;
    const screen = currentScreen();
    if (!reached || !screen.place || screen.place.section !== match.section) {
      say('The reader could not be brought there.');
      return;
    }
    const row = kFirstPageRow + match.line - screen.place.top;
    setMark({ row, column: match.column, length: match.length, placeKey: placeKeyOf(screen) });
    lastMatch = match;
    say(`${screen.place.title}, line ${match.line}.`);
  });

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const word = input.value.trim();
    if (word === '') return;
    await loadIssue();
    const { bytes } = issue.current();
    if (!bytes) {
      say('No issue is loaded.');
      return;
    }
    const sections = await issueLines(bytes);
    const needle = word.toLowerCase();
    const screen = currentScreen();
    let from = { section: 1, line: 1, column: 0 };
    if (lastMatch && lastMatch.word === needle && screen.place && screen.place.section === lastMatch.section) {
      from = { section: lastMatch.section, line: lastMatch.line, column: lastMatch.column + 1 };
    } else if (screen.place) {
      from = { section: screen.place.section, line: screen.place.top, column: 0 };
    }
    const match = findNext(sections, needle, from);
    if (!match) {
      lastMatch = null;
      say(`“${word}” is not in this issue.`);
      return;
    }
    pending = { ...match, length: word.length, word: needle };
    say(`Going to the ${kSectionNames[match.section - 1]}, line ${match.line}…`);
    reader.seek(`${kSectionNames[match.section - 1]}:${match.line}`);
  });
}
