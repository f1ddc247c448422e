// An issue as a static web page: the title picture, the three sections as
// headings and preformatted text in Unicode, laid out into lines exactly as
// the reader lays them (common/section_layout), each line with an anchor of
// the browser edition's link names (#newsletter:40; line 1 is the section's
// own #newsletter), and a link that opens the same place in the browser
// edition.
#pragma once

#include <string>

#include "tools/vorel-issue/issue_file.h"

struct HtmlEdition {
    std::string issue_file_name;  // as the browser edition's ?issue= names it
    std::string site = "./";  // where the browser edition lies
    std::string picture = "title.png";
    std::string animated_picture;  // the preview GIF, if one was made
};

// The whole page, UTF-8.
std::string issue_html(const IssueReport& report, const HtmlEdition& edition);
