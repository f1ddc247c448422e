// What the address following the reader costs all of chromium (every
// process: the browser process re-lays out its address text at each change),
// by hand: the sample issue's newsletter paged with PgDn and PgUp every
// 400 ms for 10 s (bench/web/paging.mjs), on this build's site and on
// another (VOREL_SITE_BEFORE: the page as it was), rounds alternating so that
// the machine's load falls on both alike. Prints each round's share of one
// core and the medians.
// Usage: VOREL_SITE_BEFORE=DIR node bench/web/address.mjs [rounds]
import { chromium, serve, siteDir } from '../../tests/browser/harness.mjs';
import { pageNewsletter } from './paging.mjs';
import { treeCpuNs } from './proc-cpu.mjs';

const rounds = Number(process.argv[2] || 3);
const sites = [['before', process.env.VOREL_SITE_BEFORE], ['this build', siteDir]].filter(([, dir]) => dir);

const served = [];
for (const [name, dir] of sites) served.push({ name, server: await serve(dir), shares: [] });
const server = await chromium.launchServer({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const browser = await chromium.connect(server.wsEndpoint());
const pid = server.process().pid;
try {
  for (let round = 0; round < rounds; ++round) {
    for (const site of served) {
      let before = 0;
      const share = await pageNewsletter(browser, site.server.url, true, {
        start: async () => { before = treeCpuNs(pid); },
        stop: async (cdp, seconds) => (treeCpuNs(pid) - before) / 1e9 / seconds * 100,
      });
      site.shares.push(share);
      console.log(`round ${round + 1}, ${site.name}: ${share.toFixed(1)} % of a core`);
    }
  }
} finally {
  await browser.close();
  await server.close();
  for (const site of served) site.server.close();
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
for (const site of served) console.log(`${site.name}: median ${median(site.shares).toFixed(1)} % of a core (${site.shares.map((v) => v.toFixed(1)).join(', ')})`);
