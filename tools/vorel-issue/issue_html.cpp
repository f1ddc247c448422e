#include "tools/vorel-issue/issue_html.h"

#include <array>
#include <vector>

#include "common/cp437/cp437.h"
#include "common/section_layout/section_layout.h"

namespace {

// Text for an HTML text node or an attribute value in double quotes.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// A laid-out line as the screen shows it, trailing blanks cut.
std::string line_text(const LaidOutLine& line) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == 0 || line[end - 1] == ' ')) --end;
    std::string text;
    for (size_t i = 0; i < end; ++i) append_utf8(text, cp437_to_unicode(line[i]));
    return text;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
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

const char* const kStyle =
    "<style>\n"
    ":root { color-scheme: dark; }\n"
    "body { margin: 0 auto; max-width: 60em; padding: 0 0.8em 2em; background: #101014; color: #c8c8c8;\n"
    "  font: 16px/1.5 system-ui, sans-serif; }\n"
    "h1, h2 { color: #55ffff; font-weight: 600; }\n"
    "a { color: #55ffff; }\n"
    ".title { display: block; width: 100%; max-width: 640px; aspect-ratio: 4 / 3; height: auto;\n"
    "  image-rendering: pixelated; }\n"
    "pre { font: clamp(11px, 2.3vw, 16px)/1.35 \"DejaVu Sans Mono\", ui-monospace, monospace;\n"
    "  overflow-x: auto; background: #000; padding: 0.6em; }\n"
    "pre span:target { background: #303010; outline: 1px solid #ffff55; }\n"
    "</style>\n";

}  // namespace

std::string issue_html(const IssueReport& report, const HtmlEdition& edition) {
    const std::string number = std::to_string(report.directory.issue_number);
    const std::string edition_link = edition.site + "?issue=" + edition.issue_file_name + "#";
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>Vorel Digest, issue #" + number + "</title>\n";
    html += "<meta name=\"description\" content=\"Issue #" + number +
            " of Vorel Digest, a disk magazine for DOS PCs: its article, newsletter and memberlist.\">\n";
    html += kStyle;
    html += "</head>\n<body>\n<header>\n<h1>Vorel Digest, issue #" + number + "</h1>\n";
    const std::string& picture = edition.animated_picture.empty() ? edition.picture : edition.animated_picture;
    html += "<img class=\"title\" src=\"" + escaped(picture) +
            "\" width=\"320\" height=\"200\" alt=\"The issue's title picture\">\n";
    html += "<nav aria-label=\"Sections\">\n<ul>\n";
    std::array<std::vector<LaidOutLine>, kSectionCount> sections;
    for (int s = 0; s < kSectionCount; ++s) {
        sections[s] = lay_out_section_lines(report.sections[s].bytes);
        const std::string name = lower(section_title(s));
        html += "<li><a href=\"#" + name + "\">" + std::string(section_title(s)) + "</a> (" +
                std::to_string(sections[s].size()) + (sections[s].size() == 1 ? " line" : " lines") + ")</li>\n";
    }
    html += "</ul>\n</nav>\n";
    html += "<p><a id=\"edition\" data-edition=\"" + escaped(edition_link) + "\" href=\"" + escaped(edition_link) +
            "article\">Open this issue in the browser edition</a></p>\n</header>\n<main>\n";
    for (int s = 0; s < kSectionCount; ++s) {
        const std::string title(section_title(s));
        const std::string name = lower(title);
        html += "<section aria-labelledby=\"" + name + "-title\">\n";
        html += "<h2 id=\"" + name + "-title\">" + title + "</h2>\n";
        html += "<p><a href=\"" + escaped(edition_link) + name + "\">Read the " + name +
                " in the browser edition</a></p>\n";
        html += "<pre>";
        for (size_t i = 0; i < sections[s].size(); ++i) {
            // Line 1 is the section's own anchor, as the edition's links name it.
            const std::string id = i == 0 ? name : name + ":" + std::to_string(i + 1);
            html += "<span id=\"" + id + "\">" + escaped(line_text(sections[s][i])) + "</span>\n";
        }
        html += "</pre>\n</section>\n";
    }
    html += "</main>\n";
    html += kFollowScript;
    html += "</body>\n</html>\n";
    return html;
}
