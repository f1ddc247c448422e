// Fills in the service worker of a built site (scripts/build-web.sh): the
// build's name (a digest of all its files), and the list of those files with
// their own digests, which the worker caches and checks.
// Usage: node scripts/stamp-service-worker.mjs SITE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const site = process.argv[2];
const worker = path.join(site, 'sw.js');
// The first 128 bits of SHA-256: enough to tell two builds' files apart.
const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 32);

const files = fs.readdirSync(site).filter((name) => name !== 'sw.js').sort()
  .map((name) => [name, digest(fs.readFileSync(path.join(site, name)))]);
const build = digest(JSON.stringify(files)).slice(0, 16);
const source = fs.readFileSync(worker, 'utf8');
const stamped = source.replace("'@BUILD@'", `'${build}'`).replace('/* @FILES@ */ []', JSON.stringify(files));
if (stamped === source || stamped.includes('@BUILD@') || stamped.includes('@FILES@')) {
  throw new Error(`${worker}: no place for the build's name and files`);
}
fs.writeFileSync(worker, stamped);
console.log(`service worker: build ${build}, ${files.length} files`);
