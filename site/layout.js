// Which view of the screen the page shows: while the reader's viewer shows a
// section on a small screen (a phone, or a window narrower than the picture's
// 80 columns can be read at), the reading view (site/reading.js) lies over
// the picture; the picture stays underneath, keeps the keyboard focus and
// goes on being drawn, and shows again for the graphics. Esc or "Picture"
// in the reading view puts it away (dismissReading) until the viewer is left
// or the screen turns.

const kModeText = 0x03;
// Below this width the 80 columns of the picture are under 8 CSS px each.
const kReadableWidthPx = 640;

let dismissed = false;
let updateLayout = () => {};

// The reader asked for the picture: the reading view goes until the viewer
// is left or the screen turns.
export function dismissReading() {
  dismissed = true;
  updateLayout();
}

export function startLayout(page) {
  const { status, stage } = page;
  const coarse = window.matchMedia('(pointer: coarse)');
  const reading = document.getElementById('reading');
  // The viewer has waited for a key in this text screen: a start-up line in
  // text mode does not bring the reading view up for a moment.
  let viewerShown = false;

  const update = () => {
    const inViewer = status.program === 'reader' && !status.ended && status.mode === kModeText;
    if (!inViewer) {
      viewerShown = false;
      dismissed = false;
    }
    else if (status.waitingForKey) viewerShown = true;
    const pictureWidth = Math.min(stage.clientWidth, stage.clientHeight * 4 / 3);
    const small = coarse.matches || window.innerWidth < kReadableWidthPx;
    const on = viewerShown && small && pictureWidth < kReadableWidthPx && !dismissed;
    if (on === !reading.hidden) return;
    reading.hidden = !on;
    document.body.classList.toggle('reading', on);
  };
  updateLayout = update;
  window.matchMedia('(orientation: portrait)').addEventListener('change', () => {
    dismissed = false;
    update();
  });
  page.onChange((what) => {
    if (what !== 'frame') update();
  });
  coarse.addEventListener('change', update);
  new ResizeObserver(update).observe(stage);
  update();
}
