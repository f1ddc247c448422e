// An issue file fetched from next to the page, never more of it than an
// issue can be: a response whose headers give a larger size is stopped
// before its body comes, and one without a size (or compressed) is read
// only until it passes the limit.
import { kMaxIssueBytes, issueTooLarge } from './issue-facts.js';

export async function fetchIssueBytes(name) {
  const stop = new AbortController();
  const response = await fetch(name, { signal: stop.signal });
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
  // Content-Length is the size on the wire: the file's own only when the
  // server did not compress it.
  const encoding = (response.headers.get('Content-Encoding') || 'identity').toLowerCase();
  const declared = Number(response.headers.get('Content-Length'));
  if (encoding === 'identity' && Number.isFinite(declared) && declared > kMaxIssueBytes) {
    stop.abort();
    throw new Error(issueTooLarge(name, declared));
  }
  const chunks = [];
  let size = 0;
  const body = response.body.getReader();
  for (;;) {
    const { done, value } = await body.read();
    if (done) break;
    size += value.length;
    if (size > kMaxIssueBytes) {
      stop.abort();
      throw new Error(issueTooLarge(name, `more than ${kMaxIssueBytes}`));
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}
