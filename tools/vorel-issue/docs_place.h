// Where the authors' guide and the overlay pictures the help points to are:
// the package's doc folder when vorel-issue is installed, else the source
// tree's docs/ folder (a build runs from there).
#pragma once

#include <string>

// "/usr/share/doc/vorel-digest" for an installed vorel-issue; "docs" otherwise.
std::string docs_place();
