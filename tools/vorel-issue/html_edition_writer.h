// `vorel-issue html` as a library function, for the tool and for whatever
// else publishes issues (an archive of many): one issue file into one
// folder, as index.html and title.png (and title.gif with the preview).
#pragma once

#include <string>
#include <vector>

#include "tools/vorel-issue/issue_html.h"

struct HtmlEditionRequest {
    std::string issue_path;  // the issue file
    std::string directory;  // made if missing
    std::string site{kDefaultEditionSite};  // the browser edition (acceptable_site)
    bool preview = false;  // the animated title too (runs the reader headless)
    bool force = false;  // replace an index.html that this tool did not write
};

// Writes the edition; false with `error` set when it cannot (nothing is
// then replaced). `warnings` gets what the reader would meet in the file.
bool write_html_edition(const HtmlEditionRequest& request, std::vector<std::string>& warnings, std::string& error);
