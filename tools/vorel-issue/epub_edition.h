// An issue as an e-book: EPUB 3, reflowable, made of the same blocks as the
// web edition (tools/vorel-issue/blocks_markup.h). The cover is the title
// screen as the reader first shows it (the picture at its first colours,
// the logo over it) with a text alternative; a table of contents of the
// three sections; the language and the accessibility metadata e-book stores
// ask for; preformatted blocks kept as preformatted text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/png/png_io.h"
#include "tools/vorel-issue/issue_file.h"

// The title screen as the reader first shows it, at the monitor's 4:3
// (1280x960: each pixel 4 wide and 4.8 high), in the reader's colours.
IndexedImage cover_picture(std::string_view title_picture);

struct EpubEdition {
    std::string modified;  // "2026-12-15T12:00:00Z", the package's last change
};

// The e-book's bytes (a ZIP file, its first entry the uncompressed
// mimetype); false with `error` set when the archive cannot be made.
bool epub_bytes(const IssueReport& report, const EpubEdition& edition, std::string& bytes, std::string& error);

// `vorel-issue epub` as a library function: reads the issue file, writes the
// e-book to `output` atomically, never over the input.
bool write_epub_edition(const std::string& issue_path, const std::string& output, std::vector<std::string>& warnings,
                        std::string& error);
