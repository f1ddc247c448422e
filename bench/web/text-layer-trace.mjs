// Where the text layer's cost goes while the viewer pages, by hand: the same
// paging as text-layer.mjs (PgDn/PgUp every 400 ms for 10 s) under Chrome's
// tracing, with the layer and without it, and the page's main thread's CPU
// time summed per kind of work (style, layout, paint, script...), in ms per
// second, rounds alternating.
// Usage: node bench/web/text-layer-trace.mjs [rounds]   (VOREL_SITE: another site)
import { chromium, serve, siteDir } from '../../tests/browser/harness.mjs';
import { pageNewsletter } from './paging.mjs';

const rounds = Number(process.argv[2] || 2);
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
  });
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

const site = await serve(siteDir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const sums = { false: new Map(), true: new Map() };
  const counts = new Map();
  for (let round = 0; round < rounds; ++round) {
    for (const withLayer of [false, true]) {
      const { events, seconds } = await trace(browser, site.url, withLayer);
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
} finally {
  await browser.close();
  site.close();
}
