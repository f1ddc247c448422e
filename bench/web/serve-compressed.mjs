// Serves a folder (build-web/site by default) on 127.0.0.1 with gzip, as a
// production web server would: for Lighthouse (bench/web/lighthouse.sh).
//   node bench/web/serve-compressed.mjs PORT [FOLDER]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const port = Number(process.argv[2] || 8000);
const root = path.resolve(process.argv[3] || 'build-web/site');
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
  '.dat': 'application/octet-stream',
};

http.createServer((request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end('not found');
    return;
  }
  const body = fs.readFileSync(file);
  const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    headers['Content-Encoding'] = 'gzip';
    headers.Vary = 'Accept-Encoding';
    response.writeHead(200, headers).end(zlib.gzipSync(body, { level: 9 }));
  } else {
    response.writeHead(200, headers).end(body);
  }
}).listen(port, '127.0.0.1', () => console.log(`http://127.0.0.1:${port}/ (${root}, gzip)`));
