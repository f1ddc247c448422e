// What the page keeps in the browser's storage is read back as data from
// anywhere: another page of the same origin may have written it, or an older
// build. Each value is checked for its shape, types, base64 and size before
// it is used; a value that fails is forgotten, with a note in the console,
// and the page starts as if nothing had been kept.
import { kMaxIssueBytes } from './issue-facts.js';

// The name of a file next to the page, as ?issue=NAME takes it.
export const kLinkedFileName = /^[\w][\w.-]*$/;

const kBase64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;
const kLongestName = 255;

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value) &&
    Object.getPrototypeOf(value) === Object.prototype;
}

// Why a stored record of the last place read is unusable, or null.
// `isPlace` tells a place's name ("newsletter:40") from anything else.
export function recordProblem(record, isPlace) {
  if (!isPlainObject(record)) return 'it is not a record';
  if (typeof record.place !== 'string' || !isPlace(record.place)) return 'its place is no place';
  if (typeof record.issue !== 'string' || record.issue.length === 0 || record.issue.length > kLongestName) {
    return 'its issue is no file name';
  }
  for (const flag of ['linked', 'bytesLost']) {
    if (flag in record && typeof record[flag] !== 'boolean') return `its ${flag} is not true or false`;
  }
  if (record.linked && !kLinkedFileName.test(record.issue)) return 'its linked issue is no file next to the page';
  if ('savedAt' in record && !Number.isFinite(record.savedAt)) return 'its time is no number';
  if ('bytes' in record) {
    if (typeof record.bytes !== 'string') return 'its bytes are not text';
    // The size first: a stored value may be as long as storage allows.
    if (record.bytes.length > Math.ceil(kMaxIssueBytes / 3) * 4) return 'its bytes are more than an issue can hold';
    if (!kBase64.test(record.bytes)) return 'its bytes are not base64';
  }
  return null;
}

// Reads and checks one stored value; null (and the value forgotten) when it
// is missing or unusable. `parse` turns the stored text into the value or
// throws; `problem` says what is wrong with the value, or null.
export function readStored(key, parse, problem) {
  let text;
  try {
    text = localStorage.getItem(key);
  } catch {
    return null;  // storage turned off: nothing kept
  }
  if (text === null) return null;
  let why;
  let value = null;
  try {
    value = parse(text);
    why = problem(value);
  } catch (error) {
    why = `it cannot be read (${error.message || error})`;
  }
  if (!why) return value;
  console.warn(`Forgot the stored ${key}: ${why}.`);
  try {
    localStorage.removeItem(key);
  } catch { /* nothing to forget with */ }
  return null;
}
