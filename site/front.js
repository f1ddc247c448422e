// The page's frame around the screen: the help behind "?", "Still pictures",
// the keyboard's way back to the screen, what the page says while it brings
// the reader to a place, and the screen's accessible name, which follows what
// the screen shows.
import { subscribe } from './text-rows.js';
import { kSectionNames, kSectionTitles } from './issue-facts.js';

const kStillChoice = 'vorel.still-pictures';
const kMenuEntries = [...kSectionTitles, 'Exit to DOS'];
const kModeGraphics = 0x13;
// The name follows a settled screen: pages turned in a quick run are one
// change of the name, when they stop.
const kNameDelayMs = 400;

// "Newsletter, line 40" from "newsletter:40".
export function describePlace(place) {
  const [section, line] = place.split(':');
  return `${kSectionTitles[kSectionNames.indexOf(section)]}, line ${line || 1}`;
}

export function startFront(page) {
  const { canvas, status } = page;
  const controls = document.getElementById('controls');
  const help = document.getElementById('help');
  const helpToggle = document.getElementById('help-toggle');
  const motionToggle = document.getElementById('motion');
  const note = document.getElementById('screen-note');
  const findStatus = document.getElementById('find-status');

  // ---------------------------------------------------------------- help
  const showHelp = (open) => {
    help.hidden = !open;
    helpToggle.setAttribute('aria-expanded', String(open));
  };
  helpToggle.addEventListener('click', () => showHelp(help.hidden));

  // Esc on any control of the page closes the help and gives the keys back
  // to the screen (the find field's own Esc empties it first).
  document.addEventListener('keydown', (event) => {
    if (event.code !== 'Escape' || event.target === canvas || event.defaultPrevented) return;
    if (event.target.id === 'find-text' && event.target.value !== '') return;
    if (!help.hidden) {
      showHelp(false);
      if (help.contains(event.target) || event.target === helpToggle) helpToggle.focus();
      return;
    }
    if (document.fullscreenElement) return;
    event.preventDefault();
    canvas.focus();
  });
  document.addEventListener('pointerdown', (event) => {
    if (!help.hidden && !help.contains(event.target) && !helpToggle.contains(event.target)) showHelp(false);
  });

  // ------------------------------------------------------ still pictures
  // The reader's choice, remembered; until there is one, the system's
  // "reduce motion" decides.
  const reduced = window.matchMedia('(prefers-reduced-motion: reduce)');
  let stored = null;
  try {
    stored = localStorage.getItem(kStillChoice);
  } catch {
    // Storage off: the choice lasts as long as the page.
  }
  const still = () => (stored === null ? reduced.matches : stored === 'on');
  const applyStill = () => {
    const on = still();
    motionToggle.setAttribute('aria-pressed', String(on));
    page.setStill(on);
  };
  motionToggle.addEventListener('click', () => {
    stored = still() ? 'off' : 'on';
    try {
      localStorage.setItem(kStillChoice, stored);
    } catch {
      // as above
    }
    applyStill();
  });
  reduced.addEventListener('change', applyStill);
  applyStill();

  // Clicks on the toolbar hand the keys back to the screen where the
  // control has nothing more to type (the find field and "?" keep them).
  controls.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button && (button.id === 'motion' || button.id === 'read-page') && event.detail > 0) canvas.focus();
  });

  // ------------------------------------------------- what the page does
  page.onChange((what) => {
    if (what === 'seek' || what === 'seek ended' || what === 'program' || what === 'ended') {
      note.textContent = status.seeking && page.seekTarget ? `Opening ${describePlace(page.seekTarget)}…` : '';
    }
    // What the find said belongs to the reader that ran.
    if (what === 'restart offered') findStatus.textContent = '';
    if (what === 'ended' || what === 'program' || what === 'restart offered') nameSoon();
  });

  // ------------------------------------------------- the screen's name
  let screen = null;
  let nameTimer = 0;
  const name = () => {
    nameTimer = 0;
    if (!screen) return;
    let what = '';
    if (status.ended && screen.program === 'reader') {
      what = status.exitCode === 0 ? 'the reader has ended (Exit to DOS)' : 'the reader has stopped';
    } else if (screen.program === 'intro') {
      what = screen.mode === kModeGraphics || screen.rows.length === 0 ? 'the intro' : 'the intro, its credit line';
    } else if (screen.place) {
      what = `${screen.place.title}, line ${screen.place.top} of ${screen.place.last}`;
    } else if (screen.menu) {
      what = `the menu, ${kMenuEntries[screen.menu.highlighted - 1]} selected`;
    } else if (screen.program === 'reader') {
      what = screen.mode === kModeGraphics ? 'the title' : 'the reader';
    }
    const label = what ? `The magazine's screen: ${what}` : "The magazine's screen";
    if (canvas.getAttribute('aria-label') !== label) canvas.setAttribute('aria-label', label);
  };
  const nameSoon = () => {
    clearTimeout(nameTimer);
    nameTimer = setTimeout(name, kNameDelayMs);
  };
  subscribe((next) => {
    screen = next;
    nameSoon();
  });
}
