// A list of the archive's search results, shared by the shelf and the
// reader's own find box: each a link that opens the browser edition on that
// line and one that opens the issue's web page at the same anchor, with the
// line's text. The first results show as soon as the first shard is read;
// more follow on request.
import { ArchiveSearch, placeName } from './archive-search.js';
import { kSectionTitles } from './issue-facts.js';

const kFirstResults = 10;

// `archive`: the URL of the archive's folder; `list` the <ol> to fill;
// `say(text)` reports progress.
// `issueOf(id)`, when given, names an issue without a download (the shelf
// knows them all).
export function installSearch({ archive, list, say, readerLink, htmlLink, issueOf = null }) {
  const search = new ArchiveSearch(new URL('search/', archive));
  search.meta().catch(() => {});  // ahead of the first query
  let running = 0;

  const show = async (hit) => {
    const item = document.createElement('li');
    const read = document.createElement('a');
    const { name, number } = issueOf?.(hit.issue) ?? await search.issue(hit.issue);
    if (!name) return;
    const place = placeName(hit.section, hit.line);
    read.href = readerLink(name, place);
    read.textContent = `Issue #${number}, ${kSectionTitles[hit.section - 1]}, line ${hit.line}`;
    const text = document.createElement('q');
    text.className = 'snippet';
    const page = document.createElement('a');
    page.href = htmlLink(name, place);
    page.textContent = 'web page';
    page.setAttribute('aria-label', `Issue #${number}, line ${hit.line}, as a web page`);
    item.append(read, ' ', text, ' ', page);
    item.dataset.issue = name;
    item.dataset.place = place;
    list.append(item);
    search.lineText(hit).then((line) => { text.textContent = line.trim(); }).catch(() => {});
  };

  return async function run(query) {
    const mine = ++running;
    list.replaceChildren();
    if (!query.trim()) {
      say('');
      return;
    }
    say(`Searching for “${query}”…`);
    const results = search.find(query);
    const waiting = [];  // found, not yet shown
    let finished = false;
    let shown = 0;
    const more = async () => {
      try {
        const limit = shown + kFirstResults;
        while (shown < limit) {
          if (waiting.length === 0 && !finished) {
            const { value, done } = await results.next();
            if (mine !== running) return;
            if (done) finished = true;
            else waiting.push(...value);
          }
          if (waiting.length === 0) break;
          await show(waiting.shift());
          ++shown;
        }
        if (finished && waiting.length === 0) {
          say(shown ? `${shown} ${shown === 1 ? 'place' : 'places'} found for “${query}”.`
            : `“${query}” is in no issue.`);
          return;
        }
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = 'More results';
        const item = document.createElement('li');
        item.className = 'more';
        item.append(button);
        list.append(item);
        say(`The first ${shown} places found for “${query}”.`);
        button.addEventListener('click', () => {
          item.remove();
          more();
        });
      } catch (error) {
        say(`The search failed: ${error.message}`);
      }
    };
    await more();
  };
}
