// Touch on the screen (the picture or the reading view), turned into the keys
// the programs already take; mouse clicks keep doing what they did (focus).
//
//   - A tap on one of the reader's menu entries chooses it: the cursor keys
//     that bring the highlight there, then Enter once the machine shows the
//     highlight on it. Where the entries lie and which one is lit is read from
//     the machine (page.menuView()), never guessed from timing.
//   - A tap anywhere else while a program shows graphics is a key (Space):
//     it ends the intro and the reader's opening and closing waits, as any
//     key does there, and the menu ignores it.
//   - In the viewer a quick vertical swipe turns a page (up: PgDn, down:
//     PgUp), and a slow drag moves the text a line per line of travel, with
//     the finger (Down when moving up).

const kModeText = 0x03;
const kModeGraphics = 0x13;
const kTapSlopPx = 10;  // a finger moving less than this taps
const kSwipeMs = 250;  // a gesture quicker than this is a swipe; slower ones drag
const kSwipeMinPx = 40;
// Around the frames, a tap still counts for the entry: a fingertip is large
// against a 320x200 picture.
const kEntrySlackX = 14;
const kScreenWidth = 320;
const kScreenHeight = 200;

export function startTouch(page) {
  const { status, canvas, stage } = page;
  const inViewer = () => status.program === 'reader' && !status.ended && status.mode === kModeText;
  const inGraphics = () => !status.ended && status.mode === kModeGraphics;

  // The entry a tap chose, until the machine shows it highlighted.
  let choosing = 0;
  const finishChoice = () => {
    if (!choosing) return;
    const view = page.menuView();
    if (!view) {
      choosing = 0;
    } else if (view.highlighted === choosing) {
      choosing = 0;
      page.tapKey('Enter');
    }
  };
  page.onChange((what) => {
    if (what === 'frame' || what === 'waiting') finishChoice();
    else choosing = 0;
  });

  // Where on the 320x200 picture a point of the page lies.
  const picturePoint = (x, y) => {
    const box = canvas.getBoundingClientRect();
    return { x: (x - box.left) / box.width * kScreenWidth, y: (y - box.top) / box.height * kScreenHeight };
  };

  const tap = (x, y) => {
    if (!inGraphics()) return;
    const view = page.menuView();
    if (!view) {
      page.tapKey('Space', ' '.codePointAt(0));
      return;
    }
    const at = picturePoint(x, y);
    const entry = view.entries.findIndex((box) => at.y >= box.top && at.y <= box.bottom + 1 &&
      at.x >= box.left - kEntrySlackX && at.x <= box.right + kEntrySlackX) + 1;
    if (!entry || !view.highlighted) return;
    const steps = entry - view.highlighted;
    for (let i = 0; i < Math.abs(steps); ++i) page.tapKey(steps > 0 ? 'ArrowDown' : 'ArrowUp');
    choosing = entry;
    finishChoice();
  };

  // A line's height where the viewer is shown: the reading view's lines (a
  // long row wraps into several), or the picture's text rows.
  const rowHeight = () => {
    const rows = document.body.classList.contains('reading') && document.querySelector('#reading .page-rows');
    const line = rows ? parseFloat(getComputedStyle(rows).lineHeight) : NaN;
    return line > 0 ? line : canvas.getBoundingClientRect().height / 25;
  };

  let gesture = null;
  stage.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse' || !event.isPrimary) return;
    gesture = { id: event.pointerId, x0: event.clientX, y0: event.clientY, t0: event.timeStamp,
      lineY: event.clientY, moved: false, lines: 0 };
  });
  stage.addEventListener('pointermove', (event) => {
    if (!gesture || event.pointerId !== gesture.id) return;
    const dx = event.clientX - gesture.x0;
    const dy = event.clientY - gesture.y0;
    if (Math.hypot(dx, dy) > kTapSlopPx) gesture.moved = true;
    if (!inViewer() || event.timeStamp - gesture.t0 < kSwipeMs) return;
    // A slow drag: the text follows the finger a line at a time.
    const step = rowHeight();
    while (event.clientY - gesture.lineY <= -step) {
      page.tapKey('ArrowDown');
      gesture.lineY -= step;
      gesture.lines += 1;
    }
    while (event.clientY - gesture.lineY >= step) {
      page.tapKey('ArrowUp');
      gesture.lineY += step;
      gesture.lines += 1;
    }
  });
  const end = (event) => {
    if (!gesture || event.pointerId !== gesture.id) return;
    const g = gesture;
    gesture = null;
    if (event.type === 'pointercancel') return;
    // When the finger left the glass (page clock), for the tap-to-key figure.
    status.lastTapMs = event.timeStamp;
    if (!g.moved) {
      tap(event.clientX, event.clientY);
      return;
    }
    const dx = event.clientX - g.x0;
    const dy = event.clientY - g.y0;
    if (inViewer() && g.lines === 0 && event.timeStamp - g.t0 < kSwipeMs &&
        Math.abs(dy) >= kSwipeMinPx && Math.abs(dy) > Math.abs(dx)) {
      page.tapKey(dy < 0 ? 'PageDown' : 'PageUp');
    }
  };
  stage.addEventListener('pointerup', end);
  stage.addEventListener('pointercancel', end);
}
