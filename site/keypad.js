// The keys the programs use, as buttons on the screen (index.html, #keypad):
// shown when the device's main pointer is coarse (a touch screen), or when
// the user asks for them with the "Keys on screen" toggle, which this browser
// remembers. Each button names its key as KeyboardEvent.code does and sends
// it as the keyboard would: down when pressed, repeating while held as a PC
// keyboard repeats, up when let go. The program's key table (host/browser/
// dom_keys) turns it into the BIOS word, as for the keyboard.

import { readStored } from './stored-data.js';

// The PC keyboard's typematic defaults: half a second, then 10.9 a second.
const kRepeatDelayMs = 500;
const kRepeatEveryMs = 1000 / 10.9;
const kStoredChoice = 'vorel.keys-on-screen';

export function startKeypad(page) {
  const keypad = document.getElementById('keypad');
  const toggle = document.getElementById('keys-toggle');
  const coarse = window.matchMedia('(pointer: coarse)');

  // Storage may be off; the choice then lasts as long as the page.
  let stored = readStored(kStoredChoice, (text) => text,
    (value) => (value === 'on' || value === 'off' ? null : 'it is neither "on" nor "off"'));
  const shown = () => (stored === null ? coarse.matches : stored === 'on');
  const apply = () => {
    const on = shown();
    document.body.classList.toggle('keys', on);
    toggle.setAttribute('aria-pressed', String(on));
    page.fitScreen();
  };
  coarse.addEventListener('change', apply);
  toggle.addEventListener('click', () => {
    stored = shown() ? 'off' : 'on';
    try {
      localStorage.setItem(kStoredChoice, stored);
    } catch {
      // as above
    }
    apply();
    page.canvas.focus();
  });
  apply();

  for (const button of keypad.querySelectorAll('button[data-code]')) {
    const code = button.dataset.code;
    let held = null;  // the pointer holding the button
    let repeat = 0;
    const release = () => {
      if (held === null) return;
      held = null;
      clearTimeout(repeat);
      button.classList.remove('held');
      page.sendKey(code, { up: true });
      // The keyboard stays with the program after a click on a button.
      if (document.activeElement === button) page.canvas.focus();
    };
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || held !== null) return;
      // The button keeps the pointer: a thumb sliding off still lets go here.
      event.preventDefault();
      button.setPointerCapture?.(event.pointerId);
      held = event.pointerId;
      button.classList.add('held');
      page.status.lastTapMs = event.timeStamp;  // for the tap-to-key figure
      page.sendKey(code);
      const again = () => {
        page.sendKey(code, { repeat: true });
        repeat = setTimeout(again, kRepeatEveryMs);
      };
      repeat = setTimeout(again, kRepeatDelayMs);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    // Enter or Space on a focused button (a keyboard, a switch, a screen
    // reader): one press of its key.
    button.addEventListener('click', (event) => {
      if (event.detail === 0) page.tapKey(code);
    });
    // The long press of a touch screen would open a menu over the button.
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }
}
