// The e-book's parts, read back from its ZIP: the mimetype first, the
// package's language and accessibility metadata, a table of contents of the
// three sections, the cover with its text alternative, and the sections'
// blocks (a frame preformatted, a paragraph joined). epubcheck and DAISY Ace
// check the whole (scripts/check-epub.sh).
#include "tools/vorel-issue/epub_edition.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "common/issue_format/issue_encoding.h"

namespace {

// The archive's entries in order, with their contents.
std::vector<std::pair<std::string, std::string>> entries_of(const std::string& book) {
    // Reads the archive back with libzip from the book's bytes, in index order, so the test can
    // check which entry comes first.
    std::vector<std::pair<std::string, std::string>> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The buffer is not copied or freed by libzip, so `book` must outlive the archive, which this
    // function closes before returning.
    zip_source_t* source = zip_source_buffer_create(book.data(), book.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    EXPECT_NE(archive, nullptr) << zip_error_strerror(&error);
    zip_error_fini(&error);
    // On a failed open the EXPECT has already reported, and the empty result then trips the
    // caller's ASSERT_FALSE.
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t status;
        // Each entry's size from its stat sizes the string that one read fills.
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &status);
        std::string bytes(status.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, bytes.data(), status.size);
        zip_fclose(file);
        entries.emplace_back(status.name, bytes);
    }
    zip_close(archive);
    return entries;
}

// Builds an issue in memory, makes its e-book with a fixed stamp, and checks each part by its name
// inside the archive.
TEST(EpubEdition, HoldsItsPartsInOrder) {
    IssueContent content;
    content.issue_number = 12;
    // A title picture of 64000 bytes, all colour index 5.
    content.title_picture.assign(64000, 5);
    // Section 0 holds a three-line frame, a blank line and a paragraph over two lines, the two
    // kinds of block checked below.
    content.sections[0] =
        "\xC9\xCD\xCD\xBB\r\n\xBA Hi \xBA\r\n\xC8\xCD\xCD\xBC\r\n\r\nOne line of prose\r\nand its second line.\r\n";
    content.sections[1] = "News & <more>\r\n";
    content.sections[2] = "Members\r\n";
    const std::string file = encode_issue(content);
    EpubEdition edition;
    edition.modified = "2026-12-15T12:00:00Z";
    std::string book, error;
    ASSERT_TRUE(epub_bytes(examine_issue(file), edition, book, error)) << error;
    const auto entries = entries_of(book);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"mimetype", "application/epub+zip"}));
    // A map finds parts by name; a missing part reads as an empty string, so its find fails and
    // the EXPECT names what was wanted.
    std::map<std::string, std::string> parts(entries.begin(), entries.end());

    const std::string& package = parts["EPUB/package.opf"];
    for (const char* wanted :
         {"<dc:language>en</dc:language>", "<dc:title>Vorel Digest, issue #12</dc:title>",
          "<meta property=\"dcterms:modified\">2026-12-15T12:00:00Z</meta>",
          "<meta property=\"schema:accessMode\">textual</meta>",
          "<meta property=\"schema:accessModeSufficient\">textual</meta>",
          "<meta property=\"schema:accessibilityFeature\">structuralNavigation</meta>",
          "<meta property=\"schema:accessibilityHazard\">none</meta>", "property=\"schema:accessibilitySummary\"",
          "rel=\"dcterms:conformsTo\"", "properties=\"cover-image\"", "properties=\"nav\""})
        EXPECT_NE(package.find(wanted), std::string::npos) << wanted;

    const std::string& nav = parts["EPUB/nav.xhtml"];
    EXPECT_NE(nav.find("<ol>\n<li><a href=\"article.xhtml\">Article</a></li>\n"
                       "<li><a href=\"newsletter.xhtml\">Newsletter</a></li>\n"
                       "<li><a href=\"memberlist.xhtml\">Memberlist</a></li>\n</ol>"),
              std::string::npos)
        << nav;
    EXPECT_NE(parts["EPUB/cover.xhtml"].find("alt=\"Cover of Vorel Digest issue #12: "), std::string::npos);
    // Bytes 1 to 3 of a PNG file spell PNG.
    EXPECT_EQ(parts["EPUB/cover.png"].substr(1, 3), "PNG");

    const std::string& article = parts["EPUB/article.xhtml"];
    // The frame comes out preformatted, its line span id being the bare section name and its
    // drawing characters marked aria-hidden.
    EXPECT_NE(article.find("<pre class=\"pre\"><span class=\"line\" id=\"article\"><span class=\"deco\" "
                           "aria-hidden=\"true\">╔══╗</span></span>"),
              std::string::npos)
        << article;
    // The paragraph's lines become spans inside one p element, ids numbered after the section
    // name.
    EXPECT_NE(article.find("<p class=\"para\"><span class=\"line\" id=\"article-4\"></span>"
                           "<span class=\"line\" id=\"article-5\">One line of prose</span>\n"),
              std::string::npos)
        << article;
    // Markup characters in section text must come out escaped.
    EXPECT_NE(parts["EPUB/newsletter.xhtml"].find("News &amp; &lt;more&gt;"), std::string::npos);
}

}  // namespace
