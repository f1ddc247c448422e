// The page around the two programs: it plays the intro, then runs the reader
// on the bundled sample issue (or on an issue the user opens), shows their
// screen on the canvas and hands them the keyboard. Each run of a program is a
// fresh instance of the programs' WebAssembly module; the browser backend compiled into
// it (host/browser) calls back into this page through `vorel` hooks.

import { publishScreen } from './text-rows.js';
import { installTextLayer, textLayerKey, readPage } from './text-layer.js';
import { installFind } from './find.js';
import { installPlaceLinks, linkedPlace } from './place-link.js';
import { startTouch } from './touch.js';
import { startKeypad } from './keypad.js';
import { startLayout } from './layout.js';
import { startOffline } from './offline.js';
import { startReading } from './reading.js';
import { startFront } from './front.js';
import { fetchIssueBytes } from './issue-download.js';

// What an issue file is, from the programs' own definitions (made at build
// time by tools/site-facts): the largest one the reader can use, which the
// page refuses to open before the reader sees it, in the words vorel-issue
// and the desktop reader use; its signature and its head.
import {
  kMaxIssueBytes, kIssueHeadBytes, kIssueSignature, issueTooLarge, groupedDigits, kSectionNames, kSectionTitles,
  kKeyShift, kKeyCtrl, kKeyAlt, kKeyAltGraph, kKeyNumLock, kKeyRepeat, kKeyUp,
} from './issue-facts.js';

// Where the issue lies in the module's file system; --data tells the reader.
const kIssuePath = '/issue.dat';
const kSampleIssue = 'Vorel.dat';
// A bell is dropped rather than queued behind more than this much sound.
const kMaxQueuedSoundS = 1;

const canvas = document.getElementById('screen');
// What shows: the display scaled by whole multiples, then smoothly by the
// browser to the box (CSS): every pixel of the display comes out equally wide.
const shownCanvas = document.getElementById('screen-shown');
const shownContext = shownCanvas.getContext('2d');
const loadingBar = document.getElementById('loading-bar');
const screenBox = document.getElementById('screen-box');
const stage = document.getElementById('stage');
const messageLine = document.getElementById('message');
const restartButton = document.getElementById('restart');
const fileInput = document.getElementById('file');
// A canvas kept in memory (willReadFrequently): a frame is a copy into it,
// not an upload to the graphics processor.
const context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });

// What tests, the benchmark and curious users can read: the running program,
// its video mode, whether it waits for a key, how many frames were shown.
const status = {
  program: '',
  mode: 0,
  ended: false,
  exitCode: null,
  waitingForKey: false,
  seeking: false,  // the page brings the reader to a place with its keys (a link, find)
  keysTaken: 0,
  bells: 0,          // bells the program rang
  bellsSounded: 0,   // of those, bells played (after the user acted)
  framesShown: 0,
  firstFrameMs: null,
  lastText: '',
  lastKeyTakenMs: null,  // page clock when the program last took a key event
  lastTapMs: null,  // page clock of the last tap: a finger left the picture or pressed a key button
  still: false,  // "Still pictures": the title's colours and the globe are shown holding still
  scale: [1, 1],  // the whole multiples the display is drawn at before the browser's smooth scaling
};
window.vorel = status;

// ---------------------------------------------------------------- messages

function showMessage(text, kind = 'error') {
  messageLine.textContent = text;
  messageLine.classList.toggle('note', kind === 'note');
  messageLine.hidden = false;
}

function clearMessage() {
  messageLine.hidden = true;
  messageLine.textContent = '';
}

// ------------------------------------------------------------------ screen

// The box and the canvases take their size from CSS, from the first paint
// on. The shown canvas holds the display at the largest whole multiple across
// and down that its size in device pixels holds (as the window prescales);
// the browser scales that smoothly the rest of the way.
function fitScreen() {
  const ratio = window.devicePixelRatio || 1;
  const box = shownCanvas.getBoundingClientRect();
  const across = Math.max(1, Math.floor(box.width * ratio / canvas.width));
  const down = Math.max(1, Math.floor(box.height * ratio / canvas.height));
  if (shownCanvas.width === canvas.width * across && shownCanvas.height === canvas.height * down) return;
  shownCanvas.width = canvas.width * across;
  shownCanvas.height = canvas.height * down;
  status.scale = [across, down];
  drawShown(0, 0, canvas.width, canvas.height);
}

// Puts an area of the display on the shown canvas, each pixel a whole block.
function drawShown(left, top, right, bottom) {
  const [across, down] = status.scale;
  shownContext.imageSmoothingEnabled = false;
  shownContext.drawImage(canvas, left, top, right - left, bottom - top,
    left * across, top * down, (right - left) * across, (bottom - top) * down);
}

new ResizeObserver(() => fitScreen()).observe(shownCanvas);
window.addEventListener('resize', () => fitScreen());
document.addEventListener('fullscreenchange', () => {
  fitScreen();
  canvas.focus();
});

// "Still pictures" (front.js): the display is shown holding still while the
// program only animates it: the title's colours cycling in the reader's menu,
// the intro's globe. The programs run on as ever; the page leaves their
// frames unshown. A picture is shown as it is drawn for a while after its
// mode is set (the fades), and again whenever the program turns to wait for
// a key, so the menu answers every key.
const kStillAfterModeMs = 2500;
const kStillAfterWaitMs = 200;
const motion = { modeSetMs: -Infinity, waitStartMs: -Infinity };

function presentationHeld() {
  if (!status.still || status.mode !== 0x13 || status.seeking) return false;
  const now = performance.now();
  return now >= motion.modeSetMs + kStillAfterModeMs && now >= motion.waitStartMs + kStillAfterWaitMs;
}

function setStill(still) {
  status.still = still;
  if (!still && pendingFrame && !frameRequested) {
    frameRequested = true;
    requestAnimationFrame(showPendingFrame);
  }
}

// Frames come from the program whenever its display changed, with the
// rectangle that changed; at the next animation frame the newest is put on
// the canvas, as far as it changed since the last one shown.
let pendingFrame = null;
let pendingArea = null;  // [left, top, right, bottom] of pendingFrame to put
let frameRequested = false;

function showPendingFrame(force = false) {
  frameRequested = false;
  if (!pendingFrame) return;
  // Held still: the area waits for the next frame that is shown.
  if (force !== true && presentationHeld()) return;
  let resized = false;
  if (canvas.width !== pendingFrame.width || canvas.height !== pendingFrame.height) {
    // A new size clears the canvas: all of it.
    canvas.width = pendingFrame.width;
    canvas.height = pendingFrame.height;
    pendingArea = [0, 0, pendingFrame.width, pendingFrame.height];
    resized = true;
  }
  const [left, top, right, bottom] = pendingArea;
  context.putImageData(pendingFrame, 0, 0, left, top, right - left, bottom - top);
  if (resized) fitScreen();
  drawShown(left, top, right, bottom);
  pendingFrame = null;
  pendingArea = null;
  status.framesShown += 1;
  if (status.firstFrameMs === null) {
    performance.mark('vorel:first frame');
    status.firstFrameMs = performance.now();
    document.getElementById('loading').hidden = true;
    for (const action of afterFirstFrame.splice(0)) action();
  }
}

// What waits until the first frame is on the screen, so that it does not
// compete with the intro's start.
const afterFirstFrame = [];

// The picture over the program's own pixels in its memory (no copy): made
// again only when the program hands other pixels. The program keeps the
// pixels it handed over until its next frame, and changes only what it
// reports as changed.
let frameImage = null;

function queueFrame(pixels, width, height, x, y, w, h) {
  let image = frameImage;
  if (!image || image.data.buffer !== pixels.buffer || image.data.byteOffset !== pixels.byteOffset ||
      image.width !== width || image.height !== height) {
    image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, width * height * 4), width, height);
    frameImage = image;
  }
  if (pendingFrame === image) {
    pendingArea = [Math.min(pendingArea[0], x), Math.min(pendingArea[1], y),
      Math.max(pendingArea[2], x + w), Math.max(pendingArea[3], y + h)];
  } else {
    // A frame of another size still waiting means a new mode: all of it.
    pendingArea = pendingFrame ? [0, 0, width, height] : [x, y, x + w, y + h];
  }
  pendingFrame = image;
  if (!frameRequested) {
    frameRequested = true;
    requestAnimationFrame(showPendingFrame);
  }
}

// With the keys on the screen the whole page goes fullscreen, keys and all;
// otherwise the screen alone.
function toggleFullscreen() {
  const target = document.body.classList.contains('keys') ? document.documentElement : screenBox;
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (target.requestFullscreen && document.fullscreenEnabled !== false) {
    target.requestFullscreen().catch((error) => showMessage(`Fullscreen is not available: ${error.message}`));
  } else {
    // Safari on the iPhone has no fullscreen for pages; an installed app
    // fills the screen.
    showMessage('This browser does not offer fullscreen for pages. Add the magazine to the home screen ' +
      '(Share, then Add to Home Screen) and open it from there: it fills the screen and works offline.', 'note');
  }
}

// The same picture the desktop's Ctrl+F5 writes: the display at its own
// resolution, as the renderer drew it.
let screenshotCount = 0;

function saveScreenshot() {
  if (pendingFrame) showPendingFrame(true);
  screenshotCount += 1;
  const name = `vorel_${String(screenshotCount).padStart(4, '0')}.png`;
  canvas.toBlob((blob) => {
    if (!blob) {
      showMessage('The screenshot could not be made.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }, 'image/png');
}

// ------------------------------------------------------------------- sound

// Browsers allow sound only after the user has interacted with the page;
// until then a bell is silent. The audio context is made at the first bell
// after that and suspended once it is quiet: a running one keeps the
// browser's audio service busy.
let userActed = false;
let audio = null;
let soundEnd = 0;
let quietTimer = 0;

function allowSound() {
  userActed = true;
}

function playBell(hz, ms) {
  status.bells += 1;
  if (!userActed || !window.AudioContext) return;
  if (!audio) {
    try {
      audio = new AudioContext();
    } catch {
      return;
    }
  }
  if (audio.state === 'suspended') audio.resume().catch(() => {});
  const start = Math.max(audio.currentTime, soundEnd);
  if (start - audio.currentTime > kMaxQueuedSoundS) return;
  const tone = audio.createOscillator();
  const volume = audio.createGain();
  tone.type = 'square';
  tone.frequency.value = hz;
  volume.gain.value = 0.08;  // a speaker is loud; keep it polite
  tone.connect(volume).connect(audio.destination);
  soundEnd = start + ms / 1000;
  tone.start(start);
  tone.stop(soundEnd);
  status.bellsSounded += 1;
  clearTimeout(quietTimer);
  quietTimer = setTimeout(() => audio.suspend().catch(() => {}),
    (soundEnd - audio.currentTime) * 1000 + 200);
}

// ---------------------------------------------------------------- programs

// Both programs are one module (programs.js + programs.wasm, made by
// host/browser): its factory and its compiled WebAssembly are fetched once,
// and every run instantiates it afresh under the program's name.
let programs = null;

// The loading bar follows the module's bytes as they come (the first frame
// hides it). Behind compression the length counts fewer bytes than arrive:
// the bar stops short of the end rather than pass it.
function countProgress(response) {
  const total = Number(response.headers.get('Content-Length')) || 0;
  if (!response.body || !window.TransformStream) return response;
  let loaded = 0;
  const counted = response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      loaded += chunk.byteLength;
      if (total > 0) loadingBar.style.transform = `scaleX(${Math.min(0.95, loaded / total)})`;
      controller.enqueue(chunk);
    },
  }));
  return new Response(counted, { headers: response.headers });
}

async function compileWasm(url) {
  const response = countProgress(await fetch(url));
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  // Streaming compilation needs the right content type, which not every
  // static host sends; the bytes compile either way.
  const type = response.headers.get('Content-Type') || '';
  if (WebAssembly.compileStreaming && type.startsWith('application/wasm')) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

function loadPrograms() {
  if (!programs) {
    programs = Promise.all([import('./programs.js'), compileWasm('programs.wasm')])
      .then(([script, wasm]) => {
        performance.mark('vorel:programs compiled');
        return { factory: script.default, wasm };
      });
    programs.catch(() => { programs = null; });
  }
  return programs;
}

// One run of one program. The module's backend sleeps through `sleep` (the
// browser gets its turn), takes key events with `takeKey`, and shows frames
// with `present`. `stop` pulls the plug: the instance is never woken again.
class Run {
  constructor(name, onEnd) {
    this.name = name;
    this.onEnd = onEnd;
    this.keys = [];
    this.seeks = [];  // places to bring the reader to (host/place)
    this.timer = 0;
    this.wake = null;
    this.wakeOnKey = false;
    this.stopped = false;
    this.module = null;
  }

  async start(files, args = []) {
    const program = await loadPrograms();
    if (this.stopped) return;
    performance.mark(`vorel:${this.name} started`);
    const run = this;
    status.program = this.name;
    status.mode = 0;
    status.ended = false;
    status.exitCode = null;
    status.waitingForKey = false;
    publishScreen({ program: this.name, mode: 0, text: '', place: null, menu: null, ended: false });
    const hooks = {
      sleep(ms, wakeOnKey, wakeUp) { run.sleep(ms, wakeOnKey, wakeUp); },
      takeKey: () => {
        const event = run.keys.shift();
        if (event) {
          status.keysTaken += 1;
          status.lastKeyTakenMs = performance.now();
        }
        return event;
      },
      present(pixels, width, height, x, y, w, h) {
        if (run.stopped) return;
        queueFrame(pixels, width, height, x, y, w, h);
        notify('frame');
      },
      modeSet(mode) {
        if (run.stopped) return;
        status.mode = mode;
        motion.modeSetMs = performance.now();
        publishScreen({ mode });
        notify('mode');
      },
      textRows(text) {
        if (!run.stopped && !window.vorelWithoutTextLayer) publishScreen({ text });
      },
      place(section, top, last) {
        if (!run.stopped) publishScreen({ place: section ? placeOf(section, top, last) : null });
      },
      menu(entry) {
        if (!run.stopped) publishScreen({ menu: entry ? { highlighted: entry } : null });
      },
      takeSeek: () => (run.seeks.length > 0 ? run.seeks.shift() : null),
      seekEnded(reached) {
        if (run.stopped) return;
        status.seeking = false;
        for (const listener of seekListeners) listener(reached);
        notify('seek ended');
      },
      waiting(yes) {
        if (run.stopped) return;
        status.waitingForKey = yes;
        if (yes) motion.waitStartMs = performance.now();
        notify('waiting');
      },
      bell(hz, ms) {
        if (!run.stopped) playBell(hz, ms);
      },
      ended(code, text) {
        if (run.stopped) return;
        // The last frame goes on the canvas now, while the program's memory
        // still holds it: ending, the program frees it.
        showPendingFrame(true);
        run.stopped = true;
        status.ended = true;
        status.exitCode = code;
        status.lastText = text;
        status.waitingForKey = false;
        status.seeking = false;
        publishScreen({ ended: true });
        notify('ended');
        run.onEnd(code, text);
      },
    };
    await program.factory({
      thisProgram: this.name,  // the module runs the program it is started as
      arguments: args,
      vorel: hooks,
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(program.wasm, imports).then((instance) => done(instance));
        return {};
      },
      preRun: [(module) => {
        run.module = module;
        for (const [name, bytes] of files) module.FS.writeFile(name, bytes);
      }],
      print: (text) => console.log(`${run.name}: ${text}`),
      printErr: (text) => console.warn(`${run.name}: ${text}`),
      onAbort: (what) => {
        run.stopped = true;
        status.ended = true;
        showMessage(`The ${run.name} stopped unexpectedly (${what}).`);
        offerRestart(`The ${run.name} stopped unexpectedly.`);
      },
    });
  }

  sleep(ms, wakeOnKey, wakeUp) {
    if (this.stopped) return;
    const wake = () => {
      clearTimeout(this.timer);
      this.wake = null;
      if (this.stopped) return;
      try {
        wakeUp();
      } catch (error) {
        // The program broke (a trap in its code): say so rather than leave a
        // frozen screen, and offer to start again.
        this.stopped = true;
        status.ended = true;
        console.error(error);
        showMessage(`The ${this.name} stopped unexpectedly (${error.message || error}).`);
        offerRestart(`The ${this.name} stopped unexpectedly.`);
      }
    };
    this.wake = wake;
    this.wakeOnKey = wakeOnKey;
    // Timers count whole milliseconds; rounding up never wakes the program
    // before the moment it waits for (a tick due), which would only make it
    // sleep again.
    this.timer = setTimeout(wake, wakeOnKey && this.keys.length > 0 ? 0 : Math.ceil(Math.max(0, ms)));
  }

  key(event) {
    if (this.stopped) return;
    this.keys.push(event);
    if (this.wake && this.wakeOnKey) this.wake();
  }

  // Brings the reader to `place` ("newsletter:40") with its own keys; the
  // backend takes the request when the program next waits for a key.
  seek(place) {
    if (this.stopped) return;
    this.seeks.push(place);
    status.seeking = true;
    if (this.wake && this.wakeOnKey) this.wake();
  }

  stop() {
    this.stopped = true;
    clearTimeout(this.timer);
    this.wake = null;
  }

  // The reader's menu as the machine shows it (reader/screen/menu_view.h):
  // null when it is not on the screen.
  menuView() {
    const module = this.module;
    if (this.name !== 'reader' || this.stopped || !module || !module._vorel_menu_view) return null;
    const at = module._vorel_menu_view() >> 1;
    const n = module.HEAP16.subarray(at, at + 18);
    if (!n[0]) return null;
    const entries = [];
    for (let i = 0; i < 4; ++i) {
      const [left, top, right, bottom] = n.subarray(2 + i * 4, 6 + i * 4);
      entries.push({ left, top, right, bottom });
    }
    return { highlighted: n[1], entries };
  }
}

let current = null;
let issueBytes = null;  // what the reader gets as its data file
let issueChosen = false;  // the user opened or dropped one: the start issue stays out
let issueProblem = null;  // why the chosen file is no issue, said when the reader gives up on it
let issueName = kSampleIssue;  // the file's name, for the reader's notes
let issueLinked = false;  // it came from ?issue=NAME (the page's links keep it)

// Where the reader is, as the page's features name it (text-rows.js).

function placeOf(section, top, last) {
  return { section, name: kSectionNames[section - 1], title: kSectionTitles[section - 1], top, last };
}

const seekListeners = new Set();

// Runs the reader (without the intro) and brings it to `place`.
function readAt(place) {
  runReader(place);
}

function notifySeek(place) {
  pageApi.seekTarget = place;
  notify('seek');
}

// Brings the running reader to `place`, or starts it there.
function seekPlace(place) {
  if (current && current.name === 'reader' && !current.stopped) {
    current.seek(place);
    notifySeek(place);
  } else {
    readAt(place);
  }
}

function startRun(name, onEnd) {
  if (current) current.stop();
  withdrawRestart();
  status.seeking = false;
  const run = new Run(name, onEnd);
  current = run;
  notify('program');
  return run;
}

function runReader(place = null) {
  const run = startRun('reader', () => readerEnded());
  const files = issueBytes ? [[kIssuePath, issueBytes]] : [];
  const args = ['--data', kIssuePath];
  if (place) {
    args.push('--goto', place);
    status.seeking = true;
  }
  notifySeek(place);
  run.start(files, args).catch((error) => failedToStart(error));
  canvas.focus();
}

function readerEnded() {
  // The DOS screen says "Error Loading Vorel.Dat" or a run-time error; the
  // page says what is wrong with the file, by its name.
  if (issueProblem && status.exitCode !== 0) showMessage(issueProblem);
  offerRestart(status.exitCode === 0
    ? 'The reader has ended: Exit to DOS was chosen. Start again, or press Enter on the screen, to read on.'
    : `The reader stopped (exit code ${status.exitCode}). Start again, or press Enter on the screen.`);
}

function failedToStart(error) {
  console.warn(error);
  showMessage(`The magazine could not be loaded: ${error.message || error}. Check the connection and reload the page.`);
  offerRestart('The magazine could not be loaded.');
}

// The ended state, over the foot of the picture: what happened and how to
// read again; screen readers hear it (a status).
const endedPanel = document.getElementById('ended');
const endedText = document.getElementById('ended-text');

function offerRestart(text) {
  restartButton.hidden = false;
  endedPanel.hidden = false;
  endedText.textContent = '';
  requestAnimationFrame(() => { endedText.textContent = text; });
  notify('restart offered');
}

function withdrawRestart() {
  restartButton.hidden = true;
  endedPanel.hidden = true;
  endedText.textContent = '';
}

restartButton.addEventListener('click', () => {
  clearMessage();
  runReader();
});

// --------------------------------------------------------------- keyboard

function isHostKey(event) {
  const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
  if (enter && event.altKey && !event.ctrlKey) return 'fullscreen';
  if (event.code === 'F5' && event.ctrlKey && !event.altKey) return 'screenshot';
  return null;
}

// Keys the browser keeps: reloading, closing and switching tabs, the address
// bar, developer tools. Everything else on the screen belongs to the program.
function browserKeepsKey(event) {
  if (event.metaKey) return true;
  if (event.code === 'F11' || event.code === 'F12') return true;
  if (event.ctrlKey && !event.altKey) {
    return /^(Key[LNRTW]|Digit\d|Tab|PageUp|PageDown|F4)$/.test(event.code);
  }
  return false;
}

function keyFlags(event, up) {
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  let flags = 0;
  if (event.shiftKey) flags |= kKeyShift;
  // Alt Gr types characters; some systems report it as Ctrl+Alt too.
  if (event.ctrlKey && !altGraph) flags |= kKeyCtrl;
  if (event.altKey && !altGraph) flags |= kKeyAlt;
  if (altGraph) flags |= kKeyAltGraph;
  if (event.getModifierState && event.getModifierState('NumLock')) flags |= kKeyNumLock;
  if (event.repeat) flags |= kKeyRepeat;
  if (up) flags |= kKeyUp;
  return flags;
}

// The character the layout puts on the key, if it types one.
function keyCharacter(event) {
  const chars = Array.from(event.key || '');
  return chars.length === 1 ? chars[0].codePointAt(0) : 0;
}

function onKey(event, up) {
  // Tab and Shift+Tab move the focus between the screen and the page's
  // controls: the program never gets them.
  if (event.code === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) return;
  allowSound();
  // Ctrl+A and Ctrl+C over the text: the page's (text-layer.js).
  if (textLayerKey(event)) return;
  // A note ("Reading NAME.") has been read once the user types on.
  if (!up && messageLine.classList.contains('note')) clearMessage();
  const host = isHostKey(event);
  if (host && up) {
    event.preventDefault();
    return;
  }
  if (!up) {
    if (host) {
      event.preventDefault();
      if (!event.repeat) {
        if (host === 'fullscreen') toggleFullscreen();
        else saveScreenshot();
      }
      return;
    }
    // After the reader has ended, Enter on the screen starts it again.
    if (!restartButton.hidden && event.code === 'Enter') {
      event.preventDefault();
      clearMessage();
      runReader();
      return;
    }
  }
  if (!browserKeepsKey(event)) event.preventDefault();
  // A release of a key pressed elsewhere (the Esc that gave the screen the
  // keys) is not the program's.
  if (up && !heldKeys.delete(event.code)) return;
  if (!up) heldKeys.add(event.code);
  if (current) current.key({ code: event.code, character: keyCharacter(event), flags: keyFlags(event, up) });
}

// Keys down on the screen when it loses the keys (Shift of a Shift+Tab, a
// key held while clicking elsewhere): their release would go elsewhere, so
// the program gets it now rather than keep them held.
const heldKeys = new Set();
canvas.addEventListener('blur', () => {
  for (const code of heldKeys) {
    if (current) current.key({ code, character: 0, flags: kKeyUp });
  }
  heldKeys.clear();
});

canvas.addEventListener('keydown', (event) => onKey(event, false));
canvas.addEventListener('keyup', (event) => onKey(event, true));
screenBox.addEventListener('pointerdown', (event) => {
  allowSound();
  // The button of the ended state keeps its click.
  if (event.target.closest('button')) return;
  canvas.focus();
});

// -------------------------------------------------- for the page's modules

// What touch, the on-screen keys, the layout and the offline support see of
// the page (site/touch.js, keypad.js, layout.js, offline.js): keys sent as a
// keyboard sends them, through the program's one key table (host/browser/
// dom_keys), the machine's view of the reader's menu, and word of changes.
const listeners = new Set();

function notify(what) {
  for (const listener of listeners) listener(what);
}

const pageApi = {
  status,
  canvas,
  screenBox,
  stage,
  showMessage,
  clearMessage,
  toggleFullscreen,
  fitScreen: () => fitScreen(),
  setStill,
  seekTarget: null,  // the place being brought up (a link, find): "newsletter:40"
  onChange: (listener) => listeners.add(listener),
  // A key pressed (or released, with `up`) as KeyboardEvent.code names it.
  sendKey(code, { up = false, repeat = false, character = 0 } = {}) {
    allowSound();
    if (!up && messageLine.classList.contains('note')) clearMessage();
    let flags = 0;
    if (up) flags |= kKeyUp;
    if (repeat) flags |= kKeyRepeat;
    if (current) current.key({ code, character, flags });
  },
  // Down and up, as a tap on a key.
  tapKey(code, character = 0) {
    pageApi.sendKey(code, { character });
    pageApi.sendKey(code, { up: true, character });
  },
  menuView: () => (current ? current.menuView() : null),
  // Whether keys now would start the reader again (it has ended).
  restartOffered: () => !restartButton.hidden,
  restart() {
    clearMessage();
    runReader();
  },
};

// ------------------------------------------------------------------ issues

// What is wrong with a file that is no issue at all, or null.
function notAnIssue(name, bytes) {
  const signed = bytes.length >= kIssueSignature.length &&
    kIssueSignature.every((byte, i) => bytes[i] === byte);
  if (!signed) {
    return `${name} is not a Vorel Digest issue: it does not begin with the signature ` +
      'every issue file begins with ("Vorel Digest Dat File").';
  }
  if (bytes.length < kIssueHeadBytes) {
    return `${name} is cut short: it has ${groupedDigits(bytes.length)} bytes, and an issue's signature, ` +
      `directory and title picture alone take ${groupedDigits(kIssueHeadBytes)}.`;
  }
  return null;
}

async function useIssueFile(file) {
  clearMessage();
  if (file.size > kMaxIssueBytes) {
    showMessage(issueTooLarge(file.name, file.size));
    canvas.focus();
    return;
  }
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    showMessage(`${file.name} could not be read: ${error.message || error}.`);
    canvas.focus();
    return;
  }
  issueBytes = bytes;
  issueChosen = true;
  issueName = file.name;
  issueLinked = false;
  issueProblem = notAnIssue(file.name, bytes);
  showMessage(`Reading ${file.name}.`, 'note');
  runReader();
}

document.getElementById('open').addEventListener('click', () => fileInput.click());
fileInput.addEventListener('change', () => {
  const file = fileInput.files && fileInput.files[0];
  fileInput.value = '';
  if (file) useIssueFile(file);
});

let dragDepth = 0;
document.addEventListener('dragenter', (event) => {
  event.preventDefault();
  dragDepth += 1;
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) document.body.classList.remove('dragging');
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  dragDepth = 0;
  document.body.classList.remove('dragging');
  const file = event.dataTransfer && event.dataTransfer.files[0];
  if (file) useIssueFile(file);
});

// The issue the reader starts on: ?issue=NAME names a file next to the page.
async function loadStartIssue() {
  const asked = new URLSearchParams(location.search).get('issue');
  let name = kSampleIssue;
  if (asked !== null) {
    if (/^[\w][\w.-]*$/.test(asked)) {
      name = asked;
    } else {
      showMessage(`"${asked}" is not the name of a file next to this page; reading the sample issue.`);
    }
  }
  let bytes;
  try {
    bytes = await fetchIssueBytes(name);
  } catch (error) {
    if (name === kSampleIssue) throw error;
    showMessage(`The issue ${name} could not be loaded (${error.message}); reading the sample issue.`);
    bytes = await fetchIssueBytes(kSampleIssue);
  }
  if (!issueChosen) {
    issueBytes = bytes;
    issueName = name;
    issueLinked = name !== kSampleIssue;
    // A file that is no issue (?issue=index.html) is named when the reader
    // gives up on it.
    issueProblem = notAnIssue(name, bytes);
  }
}

for (const [id, action] of [['fullscreen', toggleFullscreen], ['screenshot', saveScreenshot]]) {
  document.getElementById(id).addEventListener('click', () => {
    allowSound();
    action();
    canvas.focus();
  });
}

// -------------------------------------------------------------------- start

function main() {
  performance.mark('vorel:page started');
  document.getElementById('max-issue-size').textContent = `${groupedDigits(kMaxIssueBytes)} bytes`;
  startLayout(pageApi);
  startKeypad(pageApi);
  startTouch(pageApi);
  afterFirstFrame.push(() => startOffline(pageApi));
  startFront(pageApi);
  fitScreen();
  // bench/web/text-layer.mjs measures the page without the layer.
  if (!window.vorelWithoutTextLayer) {
    installTextLayer({ screenBox, canvas, announcer: document.getElementById('announce'),
      waitsForKey: () => status.waitingForKey, seeking: () => status.seeking, onChange: pageApi.onChange });
  }
  document.getElementById('read-page').addEventListener('click', () => readPage());
  const issue = {
    current: () => ({ bytes: issueBytes, name: issueName, linked: issueLinked, chosen: issueChosen }),
    // A remembered issue's bytes become the reader's data file.
    use(bytes, name) {
      issueBytes = bytes;
      issueChosen = true;
      issueName = name;
      issueLinked = false;
      issueProblem = notAnIssue(name, bytes);
    },
  };
  const reader = { seek: seekPlace, readAt, onSeekEnded: (listener) => seekListeners.add(listener) };
  startReading({ issue, reader });
  installFind({ issue, reader, loadIssue: () => loadIssueOnce() });
  installPlaceLinks({ issue, reader, loadIssue: () => loadIssueOnce() });
  // Opened from an archive's shelf: the find box searches every issue too.
  const archive = new URLSearchParams(location.search).get('archive');
  if (archive !== null) import('./archive-find.js').then((module) => module.installArchiveFind(archive));
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('This browser cannot run the magazine: it needs WebAssembly, which is ' +
      'missing or turned off.');
    return;
  }
  canvas.focus();
  // A link to a place skips the intro: the reader starts there as soon as
  // the issue is loaded.
  const place = linkedPlace();
  if (place) {
    loadIssueOnce().then(() => readAt(place));
    return;
  }
  // The intro does not need the issue: it loads once the intro's first
  // frame is shown, and the reader starts when it is there.
  afterFirstFrame.push(() => loadIssueOnce());
  const run = startRun('intro', async () => {
    await loadIssueOnce();
    runReader();
  });
  run.start([]).catch((error) => failedToStart(error));
}

let issueLoading = null;

function loadIssueOnce() {
  issueLoading ??= loadStartIssue().catch((error) => {
    showMessage(`The sample issue could not be loaded (${error.message}); open an issue file to read it.`);
  });
  return issueLoading;
}

main();
