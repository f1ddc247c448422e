/*
 * Builds the static web edition of an issue as one UTF-8 string. The head carries kStyle and the
 * generator mark. The header holds the title picture, a list of the sections with their laid-out
 * line counts, and a link to the browser edition. Then comes one <section> per section, whose
 * markup section_blocks_markup makes from the reflowed lines, and finally kFollowScript. The
 * browser edition's address is built once by edition_address, and each link adds a place such as
 * #newsletter. The script copies only hashes like #name or #name:N (N from 1) into that link, and
 * uses #article otherwise.
 */
#include "tools/vorel-issue/issue_html.h"

#include <array>
#include <vector>

#include "common/section_layout/section_layout.h"
#include "common/section_layout/section_reflow.h"
#include "tools/vorel-issue/blocks_markup.h"

namespace {

// Only ASCII A–Z change; other bytes, including non-ASCII ones, stay. It turns "Newsletter" into
// the anchor name "newsletter" and lowers schemes for comparison.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// As JavaScript's encodeURIComponent.
std::string uri_component(std::string_view text) {
    // Works per byte, so a multi-byte UTF-8 character becomes several %XX. For example "Issue 12 &
    // more.dat" becomes "Issue%2012%20%26%20more.dat".
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            std::string_view("-_.!~*'()").find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            // High nibble first: '&' is 0x26 and becomes "%26".
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// The page keeps the browser edition's link in step with the address, so
// that it opens the line the reader has reached. The page reads well
// without it.
const char* const kFollowScript =
    "<script>\n"
    "const link = document.getElementById('edition');\n"
    "const follow = () => {\n"
    "  const place = /^#[a-z]+(:[1-9][0-9]*)?$/.test(location.hash) ? location.hash : '#article';\n"
    "  link.href = link.dataset.edition + place;\n"
    "};\n"
    "addEventListener('hashchange', follow);\n"
    "follow();\n"
    "</script>\n";

// Narrow screens: the prose flows at 16 px, list items hang, a
// preformatted block is scaled to the width down to 9 px and scrolls
// inside itself beyond that. Wide screens: the magazine's columns in
// monospace, each block at its own columns with its blank lines before it
// (the custom properties of tools/vorel-issue/blocks_markup.h).
const char* const kStyle =
    "<style>\n"
    ":root { color-scheme: dark; }\n"
    "body { margin: 0 auto; max-width: 46rem; padding: 0 1rem 2rem; background: #101014; color: #d0d0d0;\n"
    "  font: 1rem/1.5 system-ui, sans-serif; overflow-wrap: anywhere; }\n"
    "h1, h2, h3 { color: #55ffff; font-weight: 600; line-height: 1.25; }\n"
    "a { color: #55ffff; }\n"
    ".title { display: block; width: 100%; max-width: 640px; aspect-ratio: 4 / 3; height: auto;\n"
    "  image-rendering: pixelated; }\n"
    "[id] { scroll-margin-top: 4rem; }\n"
    ".line:target { background: #303010; outline: 1px solid #ffff55; }\n"
    ".doc > *, .doc li { margin: 0.75em 0 0; }\n"
    ".doc h3 { font-size: 1.15rem; }\n"
    ".para { text-indent: calc(clamp(0, var(--indent) - var(--body), 1) * 1.5em); }\n"
    ".items { list-style: none; padding: 0; }\n"
    ".item { display: flex; gap: 0.5em; }\n"
    ".marker { flex: none; }\n"
    ".heading .deco { display: none; }\n"
    ".rule { overflow: hidden; white-space: nowrap; color: #8080a0; }\n"
    ".pre { font: clamp(9px, calc((100vw - 2rem) / (var(--cols) * 0.61)), 1rem)/1.25\n"
    "  \"DejaVu Sans Mono\", ui-monospace, monospace; overflow-x: auto; overflow-wrap: normal; padding: 0.25rem 0; }\n"
    ".pre:focus-visible { outline: 2px solid #ffff55; }\n"
    "@media (min-width: 52rem) {\n"
    "  body { max-width: 84ch; }\n"
    "  .doc { font: 1rem/1.25 \"DejaVu Sans Mono\", ui-monospace, monospace; background: #000; padding: 1ch; }\n"
    "  .doc > *, .doc li { margin: calc(var(--gap) * 1.25em) 0 0; white-space: pre; overflow-wrap: normal;\n"
    "    padding-left: calc(var(--body) * 1ch); text-indent: calc((var(--indent) - var(--body)) * 1ch); }\n"
    "  .doc h3 { font: inherit; color: #55ffff; padding-left: calc(var(--indent) * 1ch); text-indent: 0; }\n"
    "  .doc .heading .deco { display: inline; }\n"
    "  .doc .items { padding: 0; text-indent: 0; }\n"
    "  .doc .item { padding-left: calc(var(--indent) * 1ch); text-indent: 0; gap: 0; }\n"
    "  .doc .marker { width: calc((var(--body) - var(--indent)) * 1ch); }\n"
    "  .doc .pre { font: inherit; padding: 0 0 0 calc(var(--indent) * 1ch); text-indent: 0; }\n"
    "}\n"
    "</style>\n";

}  // namespace

// acceptable_site itself does not alter `site`; issue_html does not call it and only escapes the
// address for markup.
bool acceptable_site(std::string_view site, std::string& problem) {
    const size_t colon = site.find(':');
    const size_t slash = site.find('/');
    // A colon counts as ending a scheme only when it comes before any slash. So "/a:b" is a path,
    // while "javascript:alert(1)" and ":x" (empty scheme) are refused.
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
        const std::string scheme = lower(site.substr(0, colon));
        if (scheme != "http" && scheme != "https") {
            problem = "--site must be an http or https address or a relative one, not a " + scheme + ": address";
            return false;
        }
    }
    // edition_address adds its own "?issue=", and the page adds "#place", so the site may carry
    // neither.
    if (site.find_first_of("?#") != std::string_view::npos) {
        problem = "--site names the folder or page of the browser edition, without ? or #";
        return false;
    }
    for (const char c : site) {
        // The cast makes bytes from 128 up larger than ' ', so non-ASCII bytes pass. Control bytes
        // and the blank do not.
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\') {
            problem = "--site holds a character an address cannot hold (a blank, a quote, <, > or \\)";
            return false;
        }
    }
    return true;
}

std::string edition_address(std::string_view site, std::string_view name) {
    // No separator is added: site "../" and name "Vorel.dat" give "../?issue=Vorel.dat", so a
    // folder site must end in its slash.
    return std::string(site) + "?issue=" + uri_component(name);
}

std::string issue_html(const IssueReport& report, const HtmlEdition& edition) {
    const std::string number = std::to_string(report.directory.issue_number);
    const std::string edition_link = edition_address(edition.site, edition.issue_file_name);
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += std::string(kHtmlEditionGenerator) + "\n";
    html += "<title>Vorel Digest, issue #" + number + "</title>\n";
    html += "<meta name=\"description\" content=\"Issue #" + number +
            " of Vorel Digest, a disk magazine for DOS PCs: its article, newsletter and memberlist.\">\n";
    html += kStyle;
    html += "</head>\n<body>\n<header>\n<h1>Vorel Digest, issue #" + number + "</h1>\n";
    // The preview GIF is shown when one was made, else the still picture.
    const std::string& picture = edition.animated_picture.empty() ? edition.picture : edition.animated_picture;
    html += "<img class=\"title\" src=\"" + escaped_markup(picture) +
            "\" width=\"320\" height=\"200\" alt=\"The title picture of issue #" + number + "\">\n";
    html += "<nav aria-label=\"Sections\">\n<ul>\n";
    // Each section is laid out once here; the count in the list and the document below both use
    // these lines.
    std::array<std::vector<LaidOutLine>, kSectionCount> sections;
    for (int s = 0; s < kSectionCount; ++s) {
        sections[s] = lay_out_section_lines(report.sections[s].bytes);
        const std::string name = lower(section_title(s));
        // The link goes to the section's heading id, such as "#newsletter-title". It reads "1
        // line" or "N lines".
        html += "<li><a href=\"#" + name + "-title\">" + std::string(section_title(s)) + "</a> (" +
                std::to_string(sections[s].size()) + (sections[s].size() == 1 ? " line" : " lines") + ")</li>\n";
    }
    html += "</ul>\n</nav>\n";
    // data-edition holds the address without a place for the script to extend. The href already
    // ends in #article, so the link works without the script.
    html += "<p><a id=\"edition\" data-edition=\"" + escaped_markup(edition_link) + "\" href=\"" +
            escaped_markup(edition_link) + "#article\">Open this issue in the browser edition</a></p>\n</header>\n<main>\n";
    const MarkupStyle style;
    for (int s = 0; s < kSectionCount; ++s) {
        const std::string title(section_title(s));
        const std::string name = lower(title);
        html += "<section aria-labelledby=\"" + name + "-title\">\n";
        html += "<h2 id=\"" + name + "-title\">" + title + "</h2>\n";
        html += "<p><a href=\"" + escaped_markup(edition_link) + "#" + name + "\">Read the " + name +
                " in the browser edition</a></p>\n";
        html += "<div class=\"doc\">\n";
        // The section's lowered name is the prefix of its line anchors, and the line count is the
        // laid-out one.
        html += section_blocks_markup(reflow_section(sections[s]), static_cast<int>(sections[s].size()), name, style);
        html += "</div>\n</section>\n";
    }
    html += "</main>\n";
    // The script sits at the end of body, after the link that it looks up by id.
    html += kFollowScript;
    html += "</body>\n</html>\n";
    return html;
}
