// The archive's search, in the browser: the index that `vorel-issue site`
// builds at build time (its files: tools/archive-index/index_format.h) is
// read a shard at a time, and a frequent word's postings a chunk at a time
// (the first chunk lies in the shard),
// so a query downloads only what its words need. Words are cut and
// lower-cased exactly as the index writer cuts them
// (tools/archive-index/search_terms.cpp).

import { kSectionNames } from './issue-facts.js';

function lower(c) {
  if (c >= 0x41 && c <= 0x5a) return c + 0x20;
  if (c >= 0xc0 && c <= 0xde && c !== 0xd7) return c + 0x20;
  if (c >= 0x391 && c <= 0x3a9 && c !== 0x3a2) return c + 0x20;
  return c;
}

function isWordCharacter(c) {
  return (c >= 0x30 && c <= 0x39) || (c >= 0x61 && c <= 0x7a) || (c >= 0xdf && c <= 0xff && c !== 0xf7) ||
    (c >= 0x3b1 && c <= 0x3c9) || c === 0xb5;
}

export function queryWords(text) {
  const words = [];
  let word = '';
  for (const ch of `${text} `) {
    const c = lower(ch.codePointAt(0));
    if (isWordCharacter(c)) {
      word += String.fromCodePoint(c);
    } else if (word) {
      words.push(word);
      word = '';
    }
  }
  return words;
}

const encoder = new TextEncoder();

export function termHash(term) {
  let hash = 0x811c9dc5;
  for (const b of encoder.encode(term)) hash = Math.imul(hash ^ b, 16777619) >>> 0;
  return hash >>> 0;
}

function varint(bytes, at) {
  let value = 0;
  let scale = 1;
  for (;;) {
    const b = bytes[at.pos++];
    if (b === undefined) throw new Error('the search index is damaged');
    value += (b & 0x7f) * scale;
    if (!(b & 0x80)) return value;
    scale *= 128;
  }
}

function decodePostings(bytes, start = 0, end = bytes.length) {
  const out = [];
  const at = { pos: start };
  let issue = -1; let section = 0; let position = 0; let line = 0;
  while (at.pos < end) {
    const issueStep = varint(bytes, at);
    if (issueStep > 0) {
      issue += issueStep;
      section = varint(bytes, at);
      position = varint(bytes, at);
      line = varint(bytes, at);
    } else {
      const sectionStep = varint(bytes, at);
      if (sectionStep > 0) {
        section += sectionStep;
        position = varint(bytes, at);
        line = varint(bytes, at);
      } else {
        position += varint(bytes, at);
        line += varint(bytes, at);
      }
    }
    out.push({ issue, section, position, line });
  }
  return out;
}

function hex(n, digits) {
  return n.toString(16).padStart(digits, '0');
}

// A link's name for a line: the section alone for its first line.
export function placeName(section, line) {
  const name = kSectionNames[section - 1];
  return line === 1 ? name : `${name}:${line}`;
}

export class ArchiveSearch {
  // `base`: the URL of the archive's search/ folder.
  constructor(base, fetchFile = (url) => fetch(url)) {
    this.base = new URL(base, location.href);
    this.fetchFile = fetchFile;
    this.files = new Map();  // name -> promise of bytes
    this.bytes = 0;  // downloaded so far
    this.requests = 0;
  }

  file(name) {
    if (!this.files.has(name)) {
      this.files.set(name, (async () => {
        const response = await this.fetchFile(new URL(name, this.base).href);
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        const bytes = new Uint8Array(await response.arrayBuffer());
        this.bytes += bytes.length;
        this.requests += 1;
        return bytes;
      })());
      this.files.get(name).catch(() => this.files.delete(name));
    }
    return this.files.get(name);
  }

  async json(name) {
    return JSON.parse(new TextDecoder().decode(await this.file(name)));
  }

  meta() {
    this.metaPromise ??= this.json('meta.json');
    return this.metaPromise;
  }

  // The term's entry in its shard: its postings, or its chunks; null if absent.
  async entry(term) {
    const meta = await this.meta();
    const hash = termHash(term);
    const shard = await this.file(`s/${hex(hash & (meta.shards - 1), 3)}.bin`);
    const want = encoder.encode(term);
    const at = { pos: 0 };
    while (at.pos < shard.length) {
      const length = varint(shard, at);
      const start = at.pos;
      at.pos += length;
      const match = length === want.length && want.every((b, i) => shard[start + i] === b);
      varint(shard, at);  // postings in all
      const chunks = varint(shard, at);
      if (chunks === 0) {
        const bytes = varint(shard, at);
        if (match) return { postings: decodePostings(shard, at.pos, at.pos + bytes), chunks: [] };
        at.pos += bytes;
      } else {
        // The first chunk lies in the shard; the others in files of their own.
        const list = [];
        let firstBytes = 0;
        for (let k = 0; k < chunks; ++k) {
          list.push({ last: varint(shard, at), name: `c/${hex(hash, 8)}-${k}.bin` });
          const bytes = varint(shard, at);
          if (k === 0) firstBytes = bytes;
        }
        if (match) {
          return { postings: decodePostings(shard, at.pos, at.pos + firstBytes), chunks: list.slice(1), first: list[0] };
        }
        at.pos += firstBytes;
      }
    }
    return null;
  }

  // The places where the query's words stand one after the other, in issue,
  // section and line order, in batches as the index is read: each batch is
  // an array of { issue, section, line }, one per line.
  async* find(query) {
    const words = queryWords(query);
    if (words.length === 0) return;
    const entries = await Promise.all(words.map((word) => this.entry(word)));
    if (entries.some((entry) => entry === null)) return;
    const terms = entries.map((entry) => ({
      postings: entry.postings, chunks: entry.chunks, next: 0, keys: new Set(),
      frontier: entry.chunks.length ? entry.first.last : Infinity,
    }));
    const key = (p) => `${p.issue}|${p.section}|${p.position}`;
    let done = 0;  // postings of the first word looked at
    let last = null;
    for (;;) {
      for (const t of terms.slice(1)) {
        for (let i = t.keys.size; i < t.postings.length; ++i) t.keys.add(key(t.postings[i]));
      }
      // Every posting of the issues up to here is known for every word.
      const upTo = Math.min(...terms.map((t) => t.frontier));
      const batch = [];
      const first = terms[0].postings;
      while (done < first.length && first[done].issue <= upTo) {
        const p = first[done++];
        const all = terms.every((t, i) => i === 0 ||
          t.keys.has(`${p.issue}|${p.section}|${p.position + i}`));
        if (!all) continue;
        if (last && last.issue === p.issue && last.section === p.section && last.line === p.line) continue;
        last = { issue: p.issue, section: p.section, line: p.line };
        batch.push(last);
      }
      if (batch.length) yield batch;
      if (upTo === Infinity) return;
      // The next chunk of every word that holds the others back.
      await Promise.all(terms.filter((t) => t.frontier === upTo).map(async (t) => {
        const chunk = t.chunks[t.next++];
        t.postings.push(...decodePostings(await this.file(chunk.name)));
        t.frontier = t.next < t.chunks.length ? chunk.last : Infinity;
      }));
    }
  }

  // The issue's file name and number.
  async issue(id) {
    const meta = await this.meta();
    const page = await this.json(`issues/${Math.floor(id / meta.issuePage)}.json`);
    const [name, number] = page[id % meta.issuePage] || [null, null];
    return { name, number };
  }

  // The line's text, as the viewer shows it.
  async lineText(hit) {
    this.texts ??= new Map();
    if (!this.texts.has(hit.issue)) {
      this.texts.set(hit.issue, this.file(`t/${hit.issue}.txt`).then((bytes) =>
        new TextDecoder().decode(bytes).split('\f\n').map((section) => section.split('\n'))));
    }
    const sections = await this.texts.get(hit.issue);
    return sections[hit.section - 1]?.[hit.line - 1] ?? '';
  }
}
