// What the text layer costs the page's main thread while the viewer pages,
// by hand: the sample issue's newsletter paged with PgDn and PgUp, one key
// every 400 ms for 10 s, with the layer (and everything else reading the text
// rows: the screen-reader announcements, the reading view's watch) and
// without it (the page ignores the rows; the backend still sends them). The
// address follows the place in both: the place comes apart from the rows.
// Main-thread share from the Chrome DevTools Protocol (Performance.getMetrics'
// TaskDuration, counted in the thread's own CPU time so that other programs
// on a busy machine do not stretch it), with the parts of it that are
// layout, style and script; rounds alternate so that the machine's load falls
// on both alike, and the layer's cost is the median of the rounds'
// differences.
// A second argument turns the pages more slowly: one key every that many ms
// (25 keys; 1500: a reader's pace, where the layer follows every turn).
// Usage: node bench/web/text-layer.mjs [rounds] [ms between keys]   (VOREL_SITE: another site)
import { chromium, serve, siteDir } from '../../tests/browser/harness.mjs';
import { pageNewsletter } from './paging.mjs';

const rounds = Number(process.argv[2] || 3);
const keyEveryMs = Number(process.argv[3] || 400);

const kMetrics = ['TaskDuration', 'LayoutDuration', 'RecalcStyleDuration', 'ScriptDuration'];

async function metricSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return kMetrics.map((name) => metrics.find((m) => m.name === name).value);
}

// Per cent of a core while paging: the whole, then layout, style and script.
async function measure(browser, url, withLayer) {
  let before = null;
  return pageNewsletter(browser, url, withLayer, {
    prepare: (cdp) => cdp.send('Performance.enable', { timeDomain: 'threadTicks' }),
    start: async (cdp) => { before = await metricSeconds(cdp); },
    stop: async (cdp, seconds) => (await metricSeconds(cdp)).map((value, i) => (value - before[i]) / seconds * 100),
  }, keyEveryMs);
}

const site = await serve(siteDir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
try {
  const on = [];
  const off = [];
  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  };
  const parts = (shares) => `${shares[0].toFixed(2)} % (layout ${shares[1].toFixed(2)}, style ${shares[2].toFixed(2)}, ` +
    `script ${shares[3].toFixed(2)})`;
  for (let round = 0; round < rounds; ++round) {
    off.push(await measure(browser, site.url, false));
    on.push(await measure(browser, site.url, true));
    console.log(`round ${round + 1}: main thread ${parts(off.at(-1))} of a core without the layer, ` +
      `${parts(on.at(-1))} with it, difference ${(on.at(-1)[0] - off.at(-1)[0]).toFixed(2)} %`);
  }
  const column = (rows, i) => rows.map((shares) => shares[i]);
  const differences = on.map((shares, round) => shares[0] - off[round][0]);
  console.log(`median: ${median(column(off, 0)).toFixed(2)} % without, ${median(column(on, 0)).toFixed(2)} % with; ` +
    `the layer adds ${median(differences).toFixed(2)} % of a core (median of the rounds' differences; ` +
    `they range from ${Math.min(...differences).toFixed(2)} to ${Math.max(...differences).toFixed(2)})`);
  const partNames = ['layout', 'style', 'script'];
  console.log('of that: ' + partNames.map((name, i) =>
    `${name} ${median(on.map((shares, round) => shares[i + 1] - off[round][i + 1])).toFixed(2)} %`).join(', '));
} finally {
  await browser.close();
  site.close();
}
