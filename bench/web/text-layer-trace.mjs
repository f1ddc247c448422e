// Where the text layer's cost goes while the viewer pages, by hand: the same
// paging as text-layer.mjs (PgDn/PgUp every 400 ms for 10 s) under Chrome's
// tracing, with the layer and without it, and the page's main thread's CPU
// time summed per kind of work (style, layout, paint, script...), in ms per
// second, rounds alternating. Then the same per page turn, which scatters
// far less than the shares: with the layer, the frames in which the layer's
// update ran (at a reader's pace, the one that puts each turned page's rows
// in), their work by kind, median of them; without it, a frame of the canvas
// alone (all frames alike), for reference.
// A second argument turns the pages more slowly, as in text-layer.mjs.
// Usage: node bench/web/text-layer-trace.mjs [rounds] [ms between keys]   (VOREL_SITE: another site)
import { chromium, serve, siteDir } from '../../tests/browser/harness.mjs';
import { pageNewsletter } from './paging.mjs';

const rounds = Number(process.argv[2] || 2);
const keyEveryMs = Number(process.argv[3] || 400);
const kCategories = ['devtools.timeline'];

// The trace events of the paging, and how long it lasted.
async function trace(browser, url, withLayer) {
  const events = [];
  let done = null;
  return pageNewsletter(browser, url, withLayer, {
    start: async (cdp) => {
      cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
      done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.start', { traceConfig: { includedCategories: kCategories }, transferMode: 'ReportEvents' });
    },
    stop: async (cdp, seconds) => {
      await cdp.send('Tracing.end');
      await done;
      return { events, seconds };
    },
  }, keyEveryMs);
}

// CPU time (µs) per event name on the renderer's main thread(s), self time:
// complete events nest, so each one's time less its children's.
function selfTimes(events) {
  const mainThreads = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const byThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !mainThreads.has(`${e.pid}:${e.tid}`)) continue;
    const key = `${e.pid}:${e.tid}`;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(e);
  }
  const self = new Map();
  const counts = new Map();
  for (const list of byThread.values()) {
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const stack = [];
    for (const e of list) {
      e.cpu = e.tdur ?? e.dur;
      while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
      const parent = stack.at(-1);
      if (parent) parent.childTime = (parent.childTime || 0) + e.cpu;
      stack.push(e);
    }
    for (const e of list) {
      let name = e.name;
      if (name === 'FunctionCall' && e.args?.data?.url) name += ` ${e.args.data.url.split('/').pop()}:${e.args.data.functionName || ''}:${e.args.data.lineNumber}`;
      if (name === 'TimerFire' || name === 'FireAnimationFrame' || name === 'EventDispatch') name += ` ${e.args?.data?.type || ''}`;
      self.set(name, (self.get(name) || 0) + e.cpu - (e.childTime || 0));
      counts.set(name, (counts.get(name) || 0) + 1);
    }
  }
  return { self, counts };
}

// The page's frames (the outermost frame's lifecycle updates, each ending in
// Layerize), each as its main-thread CPU time (ms) per kind of work, with
// `turn` set on the frames that ran the text layer's update.
const kFrameWork = ['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize'];
// The layer's update: in the frame after a change (followInFrame) or when a
// wait for a settled screen ends (onSettleTimer); `update` in pages from
// before the layer waited.
const kUpdates = ['followInFrame', 'onSettleTimer', 'update'];

function pageFrames(events) {
  const pageFrame = events.find((e) => e.name === 'PrePaint' && e.args?.data?.isOutermostMainFrame)?.args.data.frame;
  const frameOf = (e) => e.args?.data?.frame ?? e.args?.beginData?.frame;
  const mainThreads = new Set(events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const list = events.filter((e) => e.ph === 'X' && mainThreads.has(`${e.pid}:${e.tid}`) && frameOf(e) === pageFrame)
    .sort((a, b) => a.ts - b.ts);
  const frames = [];
  let frame = {};
  for (const e of list) {
    const ms = (e.tdur ?? e.dur) / 1000;
    if (e.name === 'FunctionCall' && /text-layer\.js$/.test(e.args.data.url || '') && kUpdates.includes(e.args.data.functionName)) {
      frame.turn = true;
      frame.update = (frame.update || 0) + ms;
    } else if (kFrameWork.includes(e.name)) {
      // Paint events nest (a paint layer's inside the document's): the
      // outermost one holds them all.
      if (e.name === 'Paint' && frame.paintEnd > e.ts) continue;
      if (e.name === 'Paint') frame.paintEnd = e.ts + e.dur;
      frame[e.name] = (frame[e.name] || 0) + ms;
      if (e.name === 'Layerize') {
        frames.push(frame);
        frame = {};
      }
    }
  }
  return frames;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length === 0 ? 0 : sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const site = await serve(siteDir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const sums = { false: new Map(), true: new Map() };
  const counts = new Map();
  const framesSeen = { false: [], true: [] };
  for (let round = 0; round < rounds; ++round) {
    for (const withLayer of [false, true]) {
      const { events, seconds } = await trace(browser, site.url, withLayer);
      const frames = pageFrames(events).filter((frame) => !withLayer || frame.turn);
      framesSeen[withLayer].push(...frames);
      const { self, counts: seen } = selfTimes(events);
      for (const [name, us] of self) sums[withLayer].set(name, (sums[withLayer].get(name) || 0) + us / seconds / 1000 / rounds);
      if (withLayer) for (const [name, n] of seen) counts.set(name, (counts.get(name) || 0) + n / seconds / rounds);
    }
  }
  const total = (map) => [...map.values()].reduce((a, b) => a + b, 0);
  console.log(`main thread, traced work in ms per second: without ${total(sums.false).toFixed(2)}, ` +
    `with ${total(sums.true).toFixed(2)}, difference ${(total(sums.true) - total(sums.false)).toFixed(2)}`);
  const names = new Set([...sums.false.keys(), ...sums.true.keys()]);
  const rows = [...names].map((name) => [name, sums.false.get(name) || 0, sums.true.get(name) || 0])
    .sort((a, b) => Math.abs(b[2] - b[1]) - Math.abs(a[2] - a[1])).slice(0, 16);
  console.log('   without      with  difference  (self time, ms per second)  events per second with the layer');
  for (const [name, off, on] of rows) {
    console.log(`${off.toFixed(3).padStart(9)} ${on.toFixed(3).padStart(9)} ${(on - off).toFixed(3).padStart(10)}  ` +
      `${name.padEnd(48)} ${(counts.get(name) || 0).toFixed(1)}`);
  }
  const kinds = [['update', 'the layer\'s update (script)'], ['UpdateLayoutTree', 'style'], ['Layout', 'layout'],
    ['PrePaint', 'pre-paint'], ['Paint', 'paint'], ['Layerize', 'layerize']];
  const frameFigures = (frames) => {
    const total = median(frames.map((frame) => kinds.reduce((sum, [kind]) => sum + (frame[kind] || 0), 0)));
    return `${total.toFixed(2)} ms (` + kinds.filter(([kind]) => frames.some((frame) => frame[kind]))
      .map(([kind, name]) => `${name} ${median(frames.map((frame) => frame[kind] || 0)).toFixed(2)}`).join(', ') + ')';
  };
  console.log(`per update of the layer (at a reader's pace, per page turn), the frame that puts the rows in: ` +
    `${frameFigures(framesSeen.true)}, median of ${framesSeen.true.length} updates`);
  console.log(`without the layer, a frame of the canvas alone: ${frameFigures(framesSeen.false)}, ` +
    `median of ${framesSeen.false.length} frames`);
} finally {
  await browser.close();
  site.close();
}
