// Where an archive of issues (vorel-issue site) keeps the issue files: in
// this folder of the archive, beside the one copy of the browser edition.
#pragma once

inline constexpr const char* kArchiveIssueFolder = "reader";
