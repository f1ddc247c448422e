/*
 * Builds an issue's EPUB in memory. Each section is laid out, reflowed and turned into an XHTML
 * page with the web edition's block markup, and the cover picture, navigation page, style sheet
 * and package document are made alongside it. epub_bytes collects every part as a named Entry in
 * archive order, and zip_archive packs them, storing the first entry (the mimetype) uncompressed.
 * The modified stamp is written as text into package.opf and also parsed back by timestamp_time to
 * date every entry. write_epub_edition reads and examines the issue, checks the output path,
 * stamps the book with the issue file's time, builds it and writes it atomically.
 */
#include "tools/vorel-issue/epub_edition.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "common/platform/types.h"
#include "common/section_layout/section_layout.h"
#include "common/section_layout/section_reflow.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/unpack_picture.h"
#include "tools/files/file_io.h"
#include "tools/vorel-issue/blocks_markup.h"
#include "tools/vorel-issue/title_image.h"

namespace {

// The cover size; cover_picture maps each cover pixel back to a screen pixel by integer division,
// so the screen size need not divide these.
constexpr int kCoverWidth = 1280;
constexpr int kCoverHeight = 960;

// Lower-cases ASCII letters only, whatever the locale, and leaves other bytes as they are; section
// titles become page names, ids and anchors this way.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A name-based identifier for the issue: the same file gives the same
// book (FNV-1a over the bytes, twice with other offsets, as a UUID).
std::string book_identifier(std::string_view title_picture, const IssueReport& report) {
    // FNV-1a from the given offset over the title picture, then each section's bytes, then the
    // issue number as decimal text, all as one stream with nothing between the parts.
    auto fnv = [&](uint64_t hash) {
        auto mix = [&](std::string_view bytes) {
            for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
        };
        mix(title_picture);
        for (const SectionReport& section : report.sections) mix(section.bytes);
        mix(std::to_string(report.directory.issue_number));
        return hash;
    };
    // The second pass uses the offset with its 32-bit halves swapped, so the two passes give 128
    // bits for the UUID.
    const uint64_t high = fnv(0xCBF29CE484222325ull), low = fnv(0x84222325CBF29CE4ull);
    char text[40];
    // 36 characters and the terminator fit the 40-byte buffer: 32, 16 and 12 bits of high, then 14
    // bits of low under the 0x8000 mark, then low's bottom 48 bits. The fixed 5 and the 0x8000 are
    // the version and variant marks of a name-based UUID.
    std::snprintf(text, sizeof text, "%08x-%04x-5%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFF),
                  static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return std::string("urn:uuid:") + text;
}

// Decorative heading parts are hidden, list items hang their first line back 1.5em, and
// preformatted blocks keep their spacing in a monospace font and scroll sideways instead of
// wrapping.
const char* const kStyleSheet =
    "body { margin: 0 0.5em; line-height: 1.5; }\n"
    "h1 { font-size: 1.4em; }\n"
    "h2 { font-size: 1.15em; }\n"
    ".para, .items, .item, .rule, .pre, .heading { margin: 0.75em 0 0; }\n"
    ".para.first { text-indent: 1.5em; }\n"
    ".items { list-style: none; padding: 0; }\n"
    ".item { padding-left: 1.5em; text-indent: -1.5em; }\n"
    ".heading .deco { display: none; }\n"
    ".rule { overflow: hidden; white-space: nowrap; }\n"
    ".pre { font-family: \"DejaVu Sans Mono\", monospace; font-size: 0.75em; line-height: 1.25;\n"
    "  white-space: pre; overflow-x: auto; }\n"
    ".cover { margin: 0; padding: 0; text-align: center; }\n"
    ".cover img { max-width: 100%; max-height: 100vh; }\n";

// Only the title is escaped here, so `body` must already be markup; each page links style.css,
// which epub_bytes puts beside the pages.
std::string xhtml_page(std::string_view title, std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
           "xml:lang=\"en\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
           escaped_markup(title) + "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n" +
           std::string(body) + "</html>\n";
}

std::string cover_alternative(int number) {
    return "Cover of Vorel Digest issue #" + std::to_string(number) +
           ": the issue's title picture in shades of blue, grey and purple, with the magazine's logo over it.";
}

// The memstream's buffer and size are final only after fclose, so they are read after it. The
// buffer is freed whether or not the write worked, and on failure `bytes` stays as it was.
bool png_bytes(const IndexedImage& image, std::string& bytes, std::string& error) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (!out) {
        error = "cannot make the cover picture: out of memory";
        return false;
    }
    const bool written = write_png_indexed(out, image, "cover.png", error);
    std::fclose(out);
    if (written) bytes.assign(buffer, size);
    std::free(buffer);
    return written;
}

// One archive member: its path in the ZIP and its contents.
struct Entry {
    std::string name;
    std::string bytes;
};

std::string zip_message(zip_error_t* error) { return zip_error_strerror(error); }

// The entries as a ZIP archive, the first one stored uncompressed, all
// dated `when`.
bool zip_archive(const std::vector<Entry>& entries, time_t when, std::string& bytes, std::string& error) {
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    // An empty memory source for the archive to be written into; after zip_close it holds the
    // finished ZIP, which is read back below.
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &zip_error);
    if (!memory) {
        error = "cannot make the e-book: " + zip_message(&zip_error);
        zip_error_fini(&zip_error);
        return false;
    }
    // An extra reference keeps the source alive after zip_close releases the archive's hold on it;
    // the unique_ptr drops that reference on every return.
    zip_source_keep(memory);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> kept(memory, zip_source_free);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &zip_error);
    if (!archive) {
        error = "cannot make the e-book: " + zip_message(&zip_error);
        zip_error_fini(&zip_error);
        return false;
    }
    zip_error_fini(&zip_error);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The bytes are used in place (no free flag), so `entries` must outlive zip_close, which
        // is when they are compressed and written.
        zip_source_t* source = zip_source_buffer(archive, entries[i].bytes.data(), entries[i].bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entries[i].name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            error = "cannot make the e-book: " + std::string(zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
        // The first entry is stored and the rest are deflated at level 9; epub_bytes puts the
        // mimetype first. Dating each entry `when` keeps the archive free of the build-time clock.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), when, 0);
    }
    if (zip_close(archive) != 0) {
        error = "cannot make the e-book: " + std::string(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    zip_stat_t status;
    zip_stat_init(&status);
    // The size comes from the stat, and a single read must then return all of it.
    if (zip_source_stat(memory, &status) != 0 || zip_source_open(memory) != 0) {
        error = "cannot make the e-book: " + zip_message(zip_source_error(memory));
        return false;
    }
    bytes.resize(status.size);
    const zip_int64_t read = zip_source_read(memory, bytes.data(), status.size);
    zip_source_close(memory);
    if (read < 0 || static_cast<zip_uint64_t>(read) != status.size) {
        error = "cannot make the e-book: " + zip_message(zip_source_error(memory));
        return false;
    }
    return true;
}

// "2026-12-15T12:00:00Z" for the time `when`.
std::string utc_timestamp(time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The inverse of utc_timestamp, used for the archive dates; text that does not match the pattern
// gives 0, the epoch.
time_t timestamp_time(const std::string& stamp) {
    std::tm parts{};
    if (!strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts)) return 0;
    return timegm(&parts);
}

}  // namespace

// The built-in logo is unpacked into a zeroed screen-sized buffer and laid over the title: a
// non-zero logo pixel wins, a zero one lets the title show. The title's palette serves the whole
// cover.
IndexedImage cover_picture(std::string_view title_picture) {
    std::vector<uint8_t> logo(kPictureBytes, 0);
    unpack_picture(title_overlay_item.bytes, title_overlay_item.length, logo.data(), kPictureBytes);
    const IndexedImage title = title_picture_image(title_picture);
    IndexedImage cover;
    cover.width = kCoverWidth;
    cover.height = kCoverHeight;
    cover.palette = title.palette;
    cover.pixels.resize(static_cast<size_t>(kCoverWidth) * kCoverHeight);
    for (int y = 0; y < kCoverHeight; ++y) {
        // For a screen 200 rows high, cover row 10 reads row 10*200/960 = 2; for 320 columns,
        // cover column 7 reads column 7*320/1280 = 1.
        const int row = y * kScreenHeight / kCoverHeight;
        for (int x = 0; x < kCoverWidth; ++x) {
            const size_t at = static_cast<size_t>(row) * kScreenWidth + x * kScreenWidth / kCoverWidth;
            cover.pixels[static_cast<size_t>(y) * kCoverWidth + x] = logo[at] != 0 ? logo[at] : title.pixels[at];
        }
    }
    return cover;
}

bool epub_bytes(const IssueReport& report, const EpubEdition& edition, std::string& bytes, std::string& error) {
    const int number = report.directory.issue_number;
    const std::string book_title = "Vorel Digest, issue #" + std::to_string(number);
    std::vector<Entry> entries;
    // The mimetype must stay the first entry, the one zip_archive stores uncompressed;
    // container.xml points readers at EPUB/package.opf.
    entries.push_back({"mimetype", "application/epub+zip"});
    entries.push_back({"META-INF/container.xml",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                       "<rootfiles>\n<rootfile full-path=\"EPUB/package.opf\" "
                       "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n"});
    std::string cover_png;
    // The cover is made before any page, so a PNG failure returns at once with png_bytes's error.
    if (!png_bytes(cover_picture(report.title_picture), cover_png, error)) return false;

    std::string manifest, spine, toc;
    // Headings inside a page come one level under the page's h1 section title.
    MarkupStyle style;
    style.xhtml = true;
    style.heading_level = 2;
    style.columns = false;
    // Each section gives one page named by its lower-cased title and one line each in the
    // manifest, spine and contents, all in section order; the name also prefixes the line ids in
    // the page.
    for (int s = 0; s < kSectionCount; ++s) {
        const std::string title(section_title(s));
        const std::string name = lower(title);
        const std::vector<LaidOutLine> lines = lay_out_section_lines(report.sections[s].bytes);
        const std::string body = "<body>\n<section epub:type=\"chapter\" role=\"doc-chapter\" aria-labelledby=\"" +
                                 name + "-title\">\n<h1 id=\"" + name + "-title\">" + title + "</h1>\n" +
                                 section_blocks_markup(reflow_section(lines), static_cast<int>(lines.size()), name,
                                                       style) +
                                 "</section>\n</body>\n";
        entries.push_back({"EPUB/" + name + ".xhtml", xhtml_page(title, body)});
        manifest += "<item id=\"" + name + "\" href=\"" + name + ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + name + "\"/>\n";
        toc += "<li><a href=\"" + name + ".xhtml\">" + title + "</a></li>\n";
    }
    entries.push_back({"EPUB/cover.xhtml",
                       xhtml_page(book_title, "<body class=\"cover\" epub:type=\"cover\">\n<section class=\"cover\">\n"
                                              "<img src=\"cover.png\" alt=\"" +
                                                  escaped_markup(cover_alternative(number)) +
                                                  "\"/>\n</section>\n</body>\n")});
    entries.push_back(
        {"EPUB/nav.xhtml",
         xhtml_page(book_title, "<body>\n<nav epub:type=\"toc\" role=\"doc-toc\" id=\"toc\" aria-labelledby=\"toc-title\">\n"
                                "<h1 id=\"toc-title\">Contents</h1>\n<ol>\n" +
                                    toc +
                                    "</ol>\n</nav>\n<nav epub:type=\"landmarks\" aria-label=\"Landmarks\" hidden=\"hidden\">\n"
                                    "<ol>\n<li><a epub:type=\"cover\" href=\"cover.xhtml\">Cover</a></li>\n"
                                    "<li><a epub:type=\"toc\" href=\"nav.xhtml\">Contents</a></li>\n"
                                    "<li><a epub:type=\"bodymatter\" href=\"article.xhtml\">Article</a></li>\n"
                                    "</ol>\n</nav>\n</body>\n")});
    entries.push_back({"EPUB/style.css", kStyleSheet});
    entries.push_back({"EPUB/cover.png", cover_png});
    // The spine reads cover, contents, then the sections; the manifest lists the fixed parts and
    // then each section page.
    entries.push_back(
        {"EPUB/package.opf",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" xml:lang=\"en\">\n"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "<dc:identifier id=\"book-id\">" +
             book_identifier(report.title_picture, report) + "</dc:identifier>\n<dc:title>" + book_title +
             "</dc:title>\n<dc:language>en</dc:language>\n"
             "<dc:creator>Vorel</dc:creator>\n"
             "<meta property=\"dcterms:modified\">" +
             edition.modified +
             "</meta>\n"
             "<meta property=\"schema:accessMode\">textual</meta>\n"
             "<meta property=\"schema:accessMode\">visual</meta>\n"
             "<meta property=\"schema:accessModeSufficient\">textual</meta>\n"
             "<meta property=\"schema:accessibilityFeature\">alternativeText</meta>\n"
             "<meta property=\"schema:accessibilityFeature\">structuralNavigation</meta>\n"
             "<meta property=\"schema:accessibilityFeature\">tableOfContents</meta>\n"
             "<meta property=\"schema:accessibilityFeature\">readingOrder</meta>\n"
             "<meta property=\"schema:accessibilityHazard\">none</meta>\n"
             "<meta property=\"schema:accessibilitySummary\">The issue's three sections as text with headings, "
             "paragraphs and lists; tables, frames and drawings made of characters are kept as preformatted "
             "text, their drawing characters hidden from screen readers; the cover picture has a text "
             "alternative.</meta>\n"
             "<link rel=\"dcterms:conformsTo\" href=\"http://www.idpf.org/epub/a11y/accessibility-20170105.html#wcag-aa\"/>\n"
             "<meta property=\"a11y:certifiedBy\">vorel-issue</meta>\n"
             "</metadata>\n<manifest>\n"
             "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
             "<item id=\"cover\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
             "<item id=\"cover-image\" href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>\n"
             "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n" +
             manifest + "</manifest>\n<spine>\n<itemref idref=\"cover\"/>\n<itemref idref=\"nav\"/>\n" + spine +
             "</spine>\n</package>\n"});
    // The stamp is parsed back to a time so the entries carry the date the package states.
    return zip_archive(entries, timestamp_time(edition.modified), bytes, error);
}

bool write_epub_edition(const std::string& issue_path, const std::string& output, std::vector<std::string>& warnings,
                        std::string& error) {
    std::string file;
    if (!read_whole_file(issue_path, file, error)) return false;
    const IssueReport report = examine_issue(file);
    // The first problem examine_issue found is the error, or a generic message when it found none.
    if (!report.has_picture) {
        error = issue_path + ": " + (report.problems.empty() ? "not an issue file" : report.problems[0]);
        return false;
    }
    if (!check_output_is_no_input(output, {issue_path}, error)) return false;
    // The book changed when its issue file did.
    struct stat status {};
    EpubEdition edition;
    // If the issue file cannot be stat'ed, the current time is used instead.
    edition.modified = utc_timestamp(stat(issue_path.c_str(), &status) == 0 ? status.st_mtime : std::time(nullptr));
    std::string bytes;
    if (!epub_bytes(report, edition, bytes, error)) return false;
    if (!write_file_atomically(output, bytes, error)) return false;
    // Warnings are handed back only on success: problems that did not stop the book.
    warnings = report.problems;
    return true;
}
