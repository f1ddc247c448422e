// What a frame costs the page's main thread when some of the text layer's
// rows change, by hand: the sample issue's newsletter open in the viewer,
// and then, frame after frame (one every 300 ms, so that the browser's
// layout and paint code goes as cold as between page turns), the text of 1,
// 5, 11 or all 21 of the page's rows set to another page's text, as a page
// turn sets it (each row's text node). Chrome's tracing gives the main
// thread's CPU time for each such frame: style, layout, pre-paint, paint
// and layerizing, median of the frames. From 1 and 21 changed rows: what
// any change of the page costs a frame, and what each row adds.
// Usage: node bench/web/text-layer-rows.mjs [frames per count]   (VOREL_SITE: another site)
import { chromium, serve, siteDir, waitForStatus } from '../../tests/browser/harness.mjs';

const frames = Number(process.argv[2] || 30);
const kCounts = [1, 5, 11, 21];
const kGapMs = 300;
const kWork = ['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The work (ms) of each frame that followed a `rows N` mark, by kind.
function framesAfterMarks(events) {
  const mainThreads = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const list = events.filter((e) => mainThreads.has(`${e.pid}:${e.tid}`) && (e.ph === 'X' || /^rows \d+$/.test(e.name)))
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const byCount = new Map();
  let frame = null;
  for (const e of list) {
    const mark = /^rows (\d+)$/.exec(e.name);
    if (mark) {
      frame = { count: Number(mark[1]) };
      if (!byCount.has(frame.count)) byCount.set(frame.count, []);
      byCount.get(frame.count).push(frame);
    } else if (frame && kWork.includes(e.name)) {
      // Nested events of these kinds do not occur, so the time is the event's.
      frame[e.name] = (frame[e.name] || 0) + (e.tdur ?? e.dur) / 1000;
      if (e.name === 'Layerize') frame = null;
    }
  }
  return byCount;
}

const site = await serve(siteDir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${site.url}#newsletter`);
  await waitForStatus(page, (s) => s.program === 'reader' && s.mode === 0x03 && s.waitingForKey, 'the viewer');
  // Two pages' rows, as the layer shows them.
  const layerRows = () => page.$$eval('#text-layer .row', (rows) => rows.map((row) => row.textContent));
  await page.waitForTimeout(500);
  const first = await layerRows();
  await page.focus('#screen');
  await page.keyboard.press('PageDown');
  await waitForStatus(page, (s) => s.waitingForKey && s.keysTaken >= 2, 'the next page');
  await page.waitForTimeout(500);
  const second = await layerRows();

  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {
    traceConfig: { includedCategories: ['devtools.timeline', 'blink.user_timing'] }, transferMode: 'ReportEvents',
  });
  await page.evaluate(async ({ pages, counts, frames, gapMs }) => {
    const rows = [...document.querySelectorAll('#text-layer .row')].map((row) => row.firstChild);
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    let which = 0;
    for (let i = 0; i < frames; ++i) {
      for (const count of counts) {
        await pause(gapMs);
        await new Promise((resolve) => requestAnimationFrame(() => {
          which = 1 - which;
          performance.mark(`rows ${count}`);
          // The page's rows from the third screen row on (the first page row).
          for (let row = 2; row < 2 + count; ++row) rows[row].nodeValue = pages[which][row];
          resolve();
        }));
      }
    }
    await pause(gapMs);
  }, { pages: [first, second], counts: kCounts, frames, gapMs: kGapMs });
  await cdp.send('Tracing.end');
  await done;

  const byCount = framesAfterMarks(events);
  const totals = new Map();
  console.log(`main thread per frame, ms (median of ${frames} frames; ${kGapMs} ms between frames):`);
  for (const count of kCounts) {
    const list = byCount.get(count) || [];
    const parts = kWork.map((name) => `${name} ${median(list.map((f) => f[name] || 0)).toFixed(3)}`);
    const total = median(list.map((f) => kWork.reduce((sum, name) => sum + (f[name] || 0), 0)));
    totals.set(count, total);
    console.log(`${String(count).padStart(2)} rows changed: ${total.toFixed(3)} (${parts.join(', ')})`);
  }
  const perRow = (totals.get(21) - totals.get(1)) / 20;
  console.log(`each changed row adds ${perRow.toFixed(3)} ms; any change costs the frame ${(totals.get(1) - perRow).toFixed(3)} ms ` +
    '(a frame without a change of the page does pre-paint and layerizing alone, about 0.15 ms)');
} finally {
  await browser.close();
  site.close();
}
