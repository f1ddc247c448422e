// An issue as a static web page for every screen: the title picture, then
// the three sections read as documents (common/section_layout/
// section_reflow.h): on a phone the prose flows at a readable size and only
// a wide table scrolls, inside its own region; on a screen wide enough for
// 80 columns the magazine's own columns show as they are. Every line of the
// viewer keeps its anchor, named as the browser edition's links
// (#newsletter:40; line 1 is the section's own #newsletter), and links open
// the same place in the browser edition.
#pragma once

#include <string>
#include <string_view>

#include "tools/vorel-issue/issue_file.h"

// Where the browser edition lies when none is given: one folder up, the
// HTML edition being a folder inside the browser edition's site, with the
// issue file beside the site's index.html.
inline constexpr std::string_view kDefaultEditionSite = "../";

struct HtmlEdition {
    std::string issue_file_name;  // as the browser edition's ?issue= names it
    std::string site{kDefaultEditionSite};  // where the browser edition lies
    std::string picture = "title.png";
    std::string animated_picture;  // the preview GIF, if one was made
};

// The page's own mark: a folder whose index.html lacks it holds a page that
// this tool did not write.
inline constexpr std::string_view kHtmlEditionGenerator = "<meta name=\"generator\" content=\"vorel-issue html\">";

// Whether `site` may be the browser edition's address: an http or https
// URL, or a relative one (a path); no query or fragment of its own. Else
// `problem` says why not.
bool acceptable_site(std::string_view site, std::string& problem);

// The browser edition's address for the issue file `name` (URL-encoded),
// without a place: "SITE?issue=NAME".
std::string edition_address(std::string_view site, std::string_view name);

// The whole page, UTF-8.
std::string issue_html(const IssueReport& report, const HtmlEdition& edition);
