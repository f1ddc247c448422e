// The program's screen as text: the one source of text rows for everything on
// the page that reads the screen (the text layer, the reading view, screen
// readers, find). The browser backend (host/browser) sends the 80x25 text
// screen, code page 437 already mapped to Unicode in the program's C++,
// whenever one of its characters changes; the page hands it on here.
//
//   import { subscribe, currentScreen } from './text-rows.js';
//
//   const stop = subscribe((screen) => { ... });  // called at once, then on
//                                                  // every change; stop() ends it
//   currentScreen()                                // the same object, any time
//
// A screen is a frozen object:
//   program  'intro' | 'reader' | '' (none yet)
//   mode     the video mode: 0x03 text, 0x13 graphics, 0 before the first
//   rows     text mode: 25 strings of exactly 80 characters (a blank cell is a
//            space), row for row what the headless text dump writes; [] in
//            graphics
//   text     rows joined by '\n' ('' in graphics)
//   place    in the reader's viewer: { section: 1..3, name: 'newsletter', title:
//            'Newsletter', top, last } (top line and last top line, as the
//            status row shows them); null elsewhere
//   menu     in the reader's menu: { highlighted: 1..4 }; null elsewhere
//   ended    the program has ended (its last text screen stays)
//
// Listeners are called in the order they subscribed, after the change, once
// per change; a listener that throws does not stop the others.

import { kTextRows, kTextColumns } from './issue-facts.js';

export const kRows = kTextRows;
export const kColumns = kTextColumns;

let screen = Object.freeze({ program: '', mode: 0, rows: [], text: '', place: null, menu: null, ended: false });
const listeners = new Set();

export function currentScreen() {
  return screen;
}

export function subscribe(listener) {
  listeners.add(listener);
  try {
    listener(screen);
  } catch (error) {
    console.error(error);
  }
  return () => listeners.delete(listener);
}

// The page's hook (site/page.js): `changes` holds the fields that changed.
// `text` may be given instead of `rows`: '' or null for none.
export function publishScreen(changes) {
  const next = { ...screen, ...changes };
  if ('text' in changes) {
    const text = (changes.text || '').replace(/\n$/, '');
    next.rows = text === '' ? [] : text.split('\n');
    next.text = text;
  }
  if ('mode' in changes && changes.mode !== 0x03 && !('text' in changes)) {
    next.rows = [];
    next.text = '';
  }
  screen = Object.freeze(next);
  for (const listener of [...listeners]) {
    try {
      listener(screen);
    } catch (error) {
      console.error(error);
    }
  }
}
