// vorel-issue: builds, inspects and unpacks the issue file Vorel.dat. Its
// command line, vorel_issue_main, is a library function (tool_main.cpp is
// the executable's main; the fuzz targets call it in process).
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/issue_format/issue_size.h"
#include "common/platform/types.h"
#include "tools/vorel-issue/vorel_issue_command.h"
#include "host/png/png_io.h"
#include "reader/graphics/palette_control.h"
#include "common/issue_format/archive_layout.h"
#include "tools/archive-index/index_search.h"
#include "tools/cli/tool_cli.h"
#include "tools/files/file_io.h"
#include "tools/vorel-issue/archive_site.h"
#include "tools/vorel-issue/issue_file.h"
#include "tools/vorel-issue/build_cli.h"
#include "tools/vorel-issue/docs_place.h"
#include "tools/vorel-issue/epub_edition.h"
#include "tools/vorel-issue/html_edition_writer.h"
#include "tools/vorel-issue/title_image.h"
#include "tools/vorel-issue/image_input.h"
#include "tools/vorel-issue/issue_text.h"
#include "tools/vorel-issue/text_encoding.h"
#include "tools/vorel-issue/reader_layout.h"
#include "tools/vorel-issue/stand_ins.h"
#include "tools/vorel-issue/title_maker.h"
#include "tools/vorel-issue/title_preview.h"

namespace {

// The top-level help text, shown above the list of subcommands.
const char* const kDescription =
    "vorel-issue makes and examines Vorel.dat, the file that holds one issue of\n"
    "Vorel Digest: its number, its title picture and the texts of the sections\n"
    "Article, Newsletter and Memberlist.";

const char* const kFooter =
    "Exit codes: 0 success, 1 failure, 2 wrong usage.\n"
    "'vorel-issue COMMAND --help' describes each command.";

// DOCS in this text is replaced with the documentation's location by with_docs before the help is
// registered.
const char* const kBuildDescription =
    "Writes FILE from a title picture and three texts. The picture is a\n"
    "320x200 indexed (palette) PNG whose indices are the reader's colours:\n"
    "0 black, 1..223 fade in and cycle, 224..255 fixed; 'vorel-issue title'\n"
    "makes one from any picture and explains the colours. The texts are UTF-8\n"
    "with LF or CR LF line ends; they are composed (accents typed apart become\n"
    "one letter) and stored in code page 437 with CR LF. Characters code page\n"
    "437 lacks but has a plain stand-in for (curly quotes, dashes, the ellipsis,\n"
    "Unicode spaces, the bullet; 'vorel-issue info --stand-ins' lists them)\n"
    "become that stand-in, and letters it lacks their nearest letter (\u0161 as s,\n"
    "\u0141 as L, \u0151 as \u00F6); any other character (CJK, emoji, most symbols) is\n"
    "an error, or ? with --replace-unshowable. Tabs become spaces and lines wider\n"
    "than 80 columns wrap at word boundaries, keeping their indentation where\n"
    "the next word fits; one line each says what changed. A file larger than an\n"
    "issue can be is refused. FILE is\n"
    "replaced only once it is complete. DOCS/authoring.md is the authors' guide.";

// run_info prints the problems listed here, and its exit code follows whether any problem was
// found.
const char* const kInfoDescription =
    "Checks FILE as the reader would load it and lists the issue number, every\n"
    "section's start, length and lines, and each problem found: lines the viewer\n"
    "cuts at column 80, lines beyond its line pool, a file larger than an issue\n"
    "can be. Exit code 0 for a file the reader will show as intended, 1\n"
    "otherwise. With --stand-ins, lists the characters 'build' replaces.";

// The "all four or none" promise rests on write_folder_whole in run_extract. The --force rule
// rests on the check there for files that already exist.
const char* const kExtractDescription =
    "Writes title.png (with the reader's graphics palette), article.txt,\n"
    "newsletter.txt and memberlist.txt (UTF-8, LF) into DIR: all four or, on\n"
    "a failure, none. Files of these names already there are kept unless\n"
    "--force is given.";

const char* const kHtmlDescription =
    "Writes index.html and title.png into DIR: the issue as a web page for\n"
    "every screen, its sections read as documents (paragraphs that flow on a\n"
    "phone, headings, lists, tables and frames kept as they are; the\n"
    "magazine's own columns on a screen wide enough for 80), every line of\n"
    "the viewer with an anchor named as the browser edition's links\n"
    "(#newsletter:40), and links that open the same place in the browser\n"
    "edition at --site: an http(s) address or a relative one; the default\n"
    "../ is for DIR as a folder inside the browser edition's site, with FILE\n"
    "beside its index.html. An index.html in DIR that this command did not\n"
    "write is kept unless --force is given. With --preview the page shows the\n"
    "animated title (title.gif) as the reader plays it.";

// Both arrays are indexed by section number 0..kSectionCount-1, the same index that section_title
// and the issue's sections use. Their order must stay in step with those.
const std::array<const char*, kSectionCount> kSectionOptions = {"--article", "--newsletter", "--memberlist"};
const std::array<const char*, kSectionCount> kSectionFiles = {"article.txt", "newsletter.txt", "memberlist.txt"};

// Lowercases byte by byte. The cast to unsigned char keeps std::tolower defined for bytes above
// 127. run_search uses this to print a section title as the lower-case name in "newsletter:40".
std::string lower_name(std::string_view name) {
    std::string out(name);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// A help text with DOCS standing for where the guide and pictures are.
std::string with_docs(std::string text) {
    // The search resumes after the inserted text, so a location that itself contains "DOCS" is not
    // expanded again and again. For example, with a location of /usr/share/doc,
    // "DOCS/authoring.md" becomes "/usr/share/doc/authoring.md".
    const std::string docs = docs_place();
    for (size_t at = text.find("DOCS"); at != std::string::npos; at = text.find("DOCS", at + docs.size()))
        text.replace(at, 4, docs);
    return text;
}

// Returns kExitFailure, so callers can write "return failure(...)". Helpers that return bool call
// it only to print, and ignore the value.
int failure(const std::string& message) {
    std::cerr << "vorel-issue: " << message << "\n";
    return kExitFailure;
}

// Where the closing summary goes: standard error when an output is standard
// output itself (-o /dev/stdout), which must hold the file's bytes only.
std::ostream& summary_stream(const std::vector<std::string>& outputs) {
    // If standard output cannot be examined, the summary goes to standard output as usual.
    struct stat terminal {};
    if (fstat(STDOUT_FILENO, &terminal) != 0) return std::cout;
    // Two paths are the same file when both their device and inode match. So "-o /dev/stdout"
    // matches standard output, and so does a path that names the file stdout is redirected to.
    // Empty paths, such as an unset preview, are skipped. Paths that do not exist fail stat and
    // are ignored, which is why this runs after the outputs are written.
    for (const std::string& output : outputs) {
        struct stat status {};
        if (!output.empty() && stat(output.c_str(), &status) == 0 && status.st_dev == terminal.st_dev &&
            status.st_ino == terminal.st_ino)
            return std::cerr;
    }
    return std::cout;
}

// --- build ---------------------------------------------------------------

struct BuildOptions {
    // The path given to -o; the command-line check refuses an empty value.
    std::string output;
    // Held as int so that CLI::Range(0, 65535) can check it. run_build narrows it to uint16_t only
    // after that check.
    int number = 0;
    std::string title;
    // One input path per section, in the order of kSectionOptions.
    std::array<std::string, kSectionCount> texts;
    TextOptions text;
};

const char* const kTitleHint =
    "make one from any PNG or JPEG with 'vorel-issue title PICTURE -o TITLE.png' "
    "(see 'vorel-issue title --help')";

// What kind of picture a file holds, for the messages.
std::string picture_kind(const std::string& bytes, const png_image& header, bool is_png) {
    // The tests run in order. An empty file is named first. The JPEG start bytes FF D8 FF are
    // tested before is_png, because a JPEG is never a PNG and deserves its own name. The header's
    // format bits are read only for a real PNG; for example, RGBA gives "an RGB PNG with alpha".
    if (bytes.empty()) return "an empty file";
    if (bytes.starts_with("\xFF\xD8\xFF")) return "a JPEG";
    if (!is_png) return "not a PNG";
    if (header.format & PNG_FORMAT_FLAG_COLORMAP) return "an indexed PNG";
    const bool colour = header.format & PNG_FORMAT_FLAG_COLOR;
    const bool alpha = header.format & PNG_FORMAT_FLAG_ALPHA;
    return std::string(colour ? "an RGB" : "a greyscale") + (alpha ? " PNG with alpha" : " PNG");
}

// Takes the title picture, or lists every reason it cannot be taken.
bool load_title_picture(const std::string& path, std::vector<uint8_t>& pixels) {
    // Every failure path prints its own message and returns false. run_build turns that into one
    // "nothing written" line.
    std::string bytes, error;
    if (!read_whole_file(path, bytes, error)) {
        failure(error);
        return false;
    }
    png_image header{};
    header.version = PNG_IMAGE_VERSION;
    // Reads only the PNG header, to learn its format and size before any decoding.
    const bool is_png = png_image_begin_read_from_memory(&header, bytes.data(), bytes.size()) != 0;
    // Problems are collected rather than returned at the first one, so a JPEG of the wrong size is
    // reported for both its format and its size at once.
    std::vector<std::string> problems;
    const std::string kind = picture_kind(bytes, header, is_png);
    if (!is_png || !(header.format & PNG_FORMAT_FLAG_COLORMAP))
        problems.push_back("it is " + kind +
                           "; the reader's colours come from the indices of "
                           "an indexed (palette) PNG");
    // The size is only known for a PNG, so a file that is not a PNG gets only the format problem.
    if (is_png && (header.width != kScreenWidth || header.height != kScreenHeight))
        problems.push_back("it is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                           " pixels; the reader's screen is " + std::to_string(kScreenWidth) + "x" +
                           std::to_string(kScreenHeight));
    // Releases the read state that png_image_begin_read_from_memory opened. That only exists when
    // it succeeded, hence the is_png guard.
    if (is_png) png_image_free(&header);
    IndexedImage image;
    // The full indexed decode runs only once format and size are right, so its error is never a
    // repeat of one already listed.
    if (problems.empty() && !read_png_indexed(path, image, error)) problems.push_back(error);
    if (!problems.empty()) {
        std::cerr << "vorel-issue: " << path
                  << ": the title picture must be a 320x200 indexed (palette) PNG whose "
                     "indices are the reader's colours:\n";
        for (const std::string& problem : problems) std::cerr << "  - " << problem << "\n";
        std::cerr << "  " << kTitleHint << "\n";
        return false;
    }
    // These three counts give warnings, not errors: a picture that uses such colours is still
    // taken.
    long fixed = 0, highlighted = 0, recoloured = 0;
    const auto reader_palette = reader_graphics_palette_rgb();
    for (uint8_t index : image.pixels) {
        if (index >= kFirstFixedColour) ++fixed;
        if (index >= kFirstFrameEntry && index <= kLastFrameEntry) ++highlighted;
        // An index beyond the picture's own palette counts as recoloured too. The test on
        // palette.size() comes first so that palette[index] is never read out of range.
        if (index >= image.palette.size() || image.palette[index] != reader_palette[index]) ++recoloured;
    }
    if (fixed > 0)
        std::cerr << "vorel-issue: warning: " << path << ": " << fixed << " pixels use colours " << kFirstFixedColour
                  << ".." << kLastFixedColour << ", which neither fade in nor cycle\n";
    if (highlighted > 0)
        std::cerr << "vorel-issue: warning: " << path << ": " << highlighted << " pixels use colours "
                  << int{kFirstFrameEntry} << ".." << int{kLastFrameEntry}
                  << ", the menu's frames, which change with its highlight\n";
    if (recoloured > 0)
        std::cerr << "vorel-issue: warning: " << path << ": " << recoloured
                  << " pixels have another colour in the picture's palette than in the "
                     "reader's; the reader shows its own colours; "
                  << kTitleHint << "\n";
    // pixels is written only on success, so a failed load leaves the caller's buffer untouched.
    pixels = std::move(image.pixels);
    return true;
}

// Reads and converts one text; prints its warnings and errors.
bool load_section_text(const std::string& path, const TextOptions& options, std::string& pc_bytes) {
    // Like load_title_picture, every failure prints its message here and returns false.
    std::string utf8, error;
    // A text no issue could hold is refused before it is read and expanded.
    if (struct stat status {}; stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                               status.st_size > kMaxTextBytes) {
        failure(path + ": " + grouped_digits(static_cast<uint64_t>(status.st_size)) +
                " bytes, more than any issue could hold after conversion (a text of at most " +
                grouped_digits(kMaxTextBytes) + " bytes can fit)");
        return false;
    }
    if (!read_whole_file(path, utf8, error)) {
        failure(error);
        return false;
    }
    // The encoding is accepted before conversion, so utf8_to_pc_text only sees input it can read.
    if (std::string problem; !accept_text_encoding(utf8, path, problem)) {
        failure(path + ": " + problem);
        return false;
    }
    const PcText text = utf8_to_pc_text(utf8, options);
    auto place = [&](const TextNote& note) {
        std::string where = path;
        if (note.line > 0) where += ":" + std::to_string(note.line);
        if (note.column > 0) where += ":" + std::to_string(note.column);
        return where;
    };
    // All warnings and all errors are printed before the verdict, so one run shows every problem
    // in the text.
    for (const TextNote& note : text.warnings)
        std::cerr << "vorel-issue: warning: " << place(note) << ": " << note.message << "\n";
    for (const TextNote& note : text.errors)
        std::cerr << "vorel-issue: " << place(note) << ": " << note.message << "\n";
    if (!text.errors.empty()) return false;
    // The summary lines (what was replaced, wrapped or turned into spaces) are printed only for a
    // text that converted without errors.
    for (const std::string& line : text_summary(text, options, path))
        std::cerr << "vorel-issue: " << path << ": " << line << "\n";
    // Tested after conversion, so a file of only a byte-order mark or other dropped characters
    // also counts as empty.
    if (text.bytes.empty()) {
        failure(path + ": the text is empty; a section needs at least 1 byte");
        return false;
    }
    // Wide lines were wrapped, or warned about with --no-wrap.
    if (const std::string problem = pool_problem(path, lay_out_section(text.bytes)); !problem.empty())
        std::cerr << "vorel-issue: warning: " << problem << "\n";
    pc_bytes = text.bytes;
    return true;
}

// The title picture and the three texts are all inputs, so -o cannot overwrite any of them.
int run_build(const BuildOptions& options) {
    std::string error;
    // Copies the three text paths out of the array before the title path is appended.
    std::vector<std::string> inputs(options.texts.begin(), options.texts.end());
    inputs.push_back(options.title);
    if (!check_output_is_no_input(options.output, inputs, error)) return failure(error);
    IssueContent content;
    // The narrowing is safe because --number is limited to 0..65535 when the command line is
    // parsed.
    content.issue_number = static_cast<uint16_t>(options.number);
    // The title is loaded first. Its result then seeds ok, and each text load can only clear it.
    bool ok = load_title_picture(options.title, content.title_picture);
    for (int s = 0; s < kSectionCount; ++s)
        ok = load_section_text(options.texts[s], options.text, content.sections[s]) && ok;
    if (!ok) return failure("nothing written to " + options.output);

    // The size limit can only be tested on the encoded file, because conversion changes the texts'
    // lengths.
    const std::string file = encode_issue(content);
    if (file.size() > static_cast<size_t>(kMaxIssueFileBytes))
        return failure(issue_too_large(options.output, file.size()) + "; nothing written");
    // Because the write is atomic, an existing file at the output path survives any failure.
    if (!write_file_atomically(options.output, file, error)) return failure(error);
    // With -o /dev/stdout the summary goes to standard error, so standard output carries only the
    // issue's bytes.
    summary_stream({options.output}) << options.output << ": issue #" << options.number << ", " << file.size()
                                     << " bytes\n";
    return kExitOk;
}

// --- info ----------------------------------------------------------------

int run_info(const std::string& path) {
    std::string file, error;
    if (!read_whole_file(path, file, error)) return failure(error);
    IssueReport report = examine_issue(file);
    // Too large a file becomes the first problem listed, ahead of what examine_issue found.
    if (file.size() > static_cast<size_t>(kMaxIssueFileBytes))
        report.problems.insert(report.problems.begin(), issue_too_large(path, file.size()));

    std::printf("%s: %zu bytes\n", path.c_str(), report.file_size);
    // The signature line appears only when the file is long enough to hold one. Otherwise it would
    // say "wrong" about bytes that are not there.
    if (report.file_size >= static_cast<size_t>(kSignatureBytes))
        std::printf("signature   %s\n", report.signature_ok ? "ok" : "wrong");
    // Without a readable directory there is no issue number or section table to print; only the
    // notes and problems follow.
    if (report.has_directory) {
        std::printf("issue       #%u\n", report.directory.issue_number);
        if (report.has_picture)
            std::printf("picture     %d bytes at %d\n", kTitlePictureBytes, kTitlePictureOffset);
        else
            std::printf("picture     incomplete\n");
        for (int s = 0; s < kSectionCount; ++s) {
            const SectionReport& section = report.sections[s];
            // Fixed-width columns: start and length in 10 digits, the line count in 6, the title
            // left-aligned in 10.
            std::printf("section %d   %-10s  start %10d  length %10d  lines %6ld\n", s + 1,
                        std::string(section_title(s)).c_str(), section.start, section.length, section.lines);
        }
    }
    // Notes are shown but never fail the check. Only problems decide the exit code.
    for (const std::string& note : report.notes) std::printf("note: %s\n", note.c_str());
    for (const std::string& problem : report.problems) std::printf("problem: %s\n", problem.c_str());
    if (!report.problems.empty()) {
        std::printf("%zu problem%s: the reader cannot show this file as intended\n", report.problems.size(),
                    report.problems.size() == 1 ? "" : "s");
        return kExitFailure;
    }
    std::printf("the reader will show this file as intended\n");
    return kExitOk;
}

int print_stand_ins() {
    for (const StandIn& entry : stand_in_table())
        std::cout << "U+" << std::hex << std::uppercase << static_cast<unsigned>(entry.character) << std::dec << "  "
                  << shown_character(entry.character) << "  \u2192 " << shown_replacement(entry.replacement) << "  ("
                  << entry.name << ")\n";
    return kExitOk;
}

// --- extract -------------------------------------------------------------

int run_extract(const std::string& path, const std::string& directory, bool force) {
    std::string file, error;
    if (!read_whole_file(path, file, error)) return failure(error);
    const IssueReport report = examine_issue(file);
    // Gives the first problem examine_issue found, or a general message when it found none.
    if (!report.has_picture)
        return failure(path + ": " + (report.problems.empty() ? "not an issue file" : report.problems[0]));

    const IndexedImage image = title_picture_image(report.title_picture);
    // Each writer captures image and texts by reference. Both are locals of this function and live
    // until write_folder_whole has returned.
    std::vector<std::pair<std::string, FileWriter>> files;
    const std::string picture_path = directory + "/title.png";
    files.emplace_back(picture_path, [&](std::FILE* out, std::string& write_error) {
        return write_png_indexed(out, image, picture_path, write_error);
    });
    std::array<std::string, kSectionCount> texts;
    for (int s = 0; s < kSectionCount; ++s) {
        texts[s] = pc_text_to_utf8(report.sections[s].bytes);
        // s is captured by value so that each writer keeps its own section. texts is captured by
        // reference, so the converted texts are not copied into every lambda.
        files.emplace_back(directory + "/" + kSectionFiles[s], [&texts, s](std::FILE* out, std::string&) {
            std::fwrite(texts[s].data(), 1, texts[s].size(), out);
            return true;  // a failed write shows when the file is finished
        });
    }
    std::string existing;
    // Every output is checked before anything is written, so a refusal leaves DIR as it was.
    for (const auto& [output, writer] : files) {
        if (!check_output_is_no_input(output, {path}, error)) return failure(error);
        struct stat status {};
        // lstat counts a symbolic link as an existing file even when it points nowhere, so --force
        // is needed to replace it too.
        if (lstat(output.c_str(), &status) == 0) existing += (existing.empty() ? "" : ", ") + output;
    }
    // All the clashing names are listed in one message, joined by ", ".
    if (!existing.empty() && !force)
        return failure(existing + " already there; nothing written (--force replaces them)");
    if (!write_folder_whole(directory, files, error)) return failure(error + "; nothing written");
    // Problems with the issue are printed only after the files are written, as warnings, because
    // extraction still succeeded.
    for (const std::string& problem : report.problems) std::cerr << "vorel-issue: warning: " << problem << "\n";
    std::cout << "wrote title.png, article.txt, newsletter.txt, memberlist.txt to " << directory << "\n";
    return kExitOk;
}

// --- html ----------------------------------------------------------------

int run_html(const HtmlEditionRequest& request) {
    std::vector<std::string> warnings;
    std::string error;
    if (!write_html_edition(request, warnings, error)) return failure(error);
    for (const std::string& warning : warnings) std::cerr << "vorel-issue: warning: " << warning << "\n";
    std::cout << "wrote index.html, title.png" << (request.preview ? ", title.gif" : "") << " to " << request.directory
              << "\n";
    return kExitOk;
}

// --- site and search -----------------------------------------------------

const char* const kSiteDescription =
    "Writes a static archive of issues into OUT, for any web host: a shelf page\n"
    "(index.html) with each issue's cover, number and first headings; the\n"
    "browser edition once for all of them (from --web, the folder that\n"
    "scripts/build-web.sh builds), with every issue file beside it; each\n"
    "issue's web page; one search over every line of every issue, split into\n"
    "files that a search loads as it needs them; and the offline copy of the\n"
    "whole archive on request. An ISSUE may be a folder of issue files. Issues\n"
    "already in OUT stay; files whose contents are already there are left\n"
    "alone. A file that is no issue is named and skipped (exit code 1).\n"
    "docs/archive.md describes the archive.";

const char* const kSearchDescription =
    "Finds the words (one, or several one after the other, across the lines of\n"
    "a paragraph) in every issue of an archive that 'site' wrote, and prints\n"
    "one line per place: the issue file, its number, the section and line as\n"
    "the reader's --goto takes them, and the line's text. Exit code 0 when\n"
    "something is found, 1 otherwise.";

// build_site's exit code is passed through. The summary is printed on success, and also on failure
// when at least one issue made it into the archive, such as when only some inputs were skipped.
int run_site(const SiteCommand& command) {
    SiteReport report;
    const int code = build_site(command, report);
    if (code == kExitOk || report.issues > 0)
        std::cout << command.output << ": " << report.issues << (report.issues == 1 ? " issue" : " issues") << " ("
                  << report.added << " new, " << report.skipped << " skipped), " << report.files << " files, "
                  << report.written << " written, " << report.index_files << " in the search index\n";
    // Skipped inputs give one closing line on standard error, in addition to the messages that
    // name them.
    if (report.skipped > 0)
        std::cerr << "vorel-issue: " << report.skipped << (report.skipped == 1 ? " file was" : " files were")
                  << " not taken into the archive\n";
    return code;
}

// Prints one tab-separated line per hit and returns kExitFailure when there are none.
int run_search(const std::string& archive, const std::vector<std::string>& words) {
    std::string query, error;
    // The words are joined with spaces, leaving a trailing one. {"red", "moon"} becomes "red moon
    // ".
    for (const std::string& word : words) query += word + " ";
    std::vector<SearchHit> hits;
    // The index lives in the search folder of the archive that 'site' wrote.
    if (!search_index(archive + "/search", query, hits, error)) return failure(error);
    for (const SearchHit& hit : hits)
        std::cout << archive << "/" << kArchiveIssueFolder << "/" << hit.issue_name << "\t#" << hit.number << "\t"
                  << lower_name(section_title(hit.section - 1)) << ":" << hit.line << "\t" << hit.text << "\n";
    if (hits.empty()) {
        std::cerr << "vorel-issue: not found in " << archive << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

// --- epub ----------------------------------------------------------------

const char* const kEpubDescription =
    "Writes the issue as an e-book: EPUB 3, reflowable, its sections read as\n"
    "documents as by 'html' (paragraphs that flow, headings, lists; tables,\n"
    "frames and drawings kept as preformatted text), the title screen as the\n"
    "reader first shows it as its cover, a table of contents of the three\n"
    "sections, and accessibility metadata. OUTPUT is replaced only once it is\n"
    "complete, and never when it is FILE itself.";

// The write and its atomic replacement happen inside write_epub_edition. Here only its warnings
// and the summary are printed.
int run_epub(const std::string& issue_path, const std::string& output) {
    std::vector<std::string> warnings;
    std::string error;
    if (!write_epub_edition(issue_path, output, warnings, error)) return failure(error);
    for (const std::string& warning : warnings) std::cerr << "vorel-issue: warning: " << warning << "\n";
    // The summary goes through summary_stream, so an e-book written to standard output is not
    // mixed with text.
    summary_stream({output}) << "wrote " << output << "\n";
    return kExitOk;
}

// --- title ---------------------------------------------------------------

const char* const kTitleDescription =
    "Makes a title picture for 'build --title' from any PNG or JPEG, of any size\n"
    "and colour type, and writes it as a 320x200 indexed PNG in the reader's\n"
    "colours (what you see when you open it is the picture before it cycles).\n"
    "\n"
    "The reader's colours: 0 is black. 1..223 are a ramp of blue, grey and\n"
    "purple that fades in and then cycles: the reader's timer moves every colour\n"
    "two places down the ramp 18 times a second, so a band of colour flows from\n"
    "the bright parts of the picture to the dark ones. 224..255 are fixed\n"
    "colours (greens, greys, white) that the logo and the menu also use;\n"
    "226..229 change with the menu's highlight and are left out.\n"
    "\n"
    "The picture is fitted to the screen's 4:3 shape (its 320x200 pixels are\n"
    "taller than wide): --fit crop fills the screen, --fit pad shows all of it\n"
    "between black bars. Its brightness becomes a place in the ramp (below\n"
    "--black it is colour 0). --fixed MASK.png keeps the parts where the mask\n"
    "(a picture of the same size) is light in their own colours, the nearest\n"
    "fixed ones, dithered unless --no-dither; --fixed all does so everywhere.\n"
    "\n"
    "The logo covers the middle of the screen at the opening and closing\n"
    "(DOCS/title-overlay.png), the menu the middle, columns 78..234, while the\n"
    "reader waits for a choice (DOCS/menu-overlay.png). --preview writes an\n"
    "animated GIF of the picture as the reader shows it, run in the reader\n"
    "itself.";

// black and turns take their defaults from a default-constructed TitleOptions, so the defaults
// shown in the help and the ones make_title_picture would use are the same values.
struct TitleCommand {
    std::string input;
    std::string output;
    std::string fit = "crop";
    double black = TitleOptions{}.black_below;
    int turns = TitleOptions{}.turns;
    std::string fixed;
    bool no_dither = false;
    std::string preview;
    // The issue number shown in the preview's menu; it is used only when --preview is given.
    int number = 1;
};

// A picture that is reduced to the screen is decoded at no more than twice
// the screen's 4:3 size where the format allows (a mask must keep the
// picture's own size).
bool read_picture_file(const std::string& path, RgbImage& image, bool reduce = false) {
    std::string bytes, error;
    if (!read_whole_file(path, bytes, error)) {
        failure(error);
        return false;
    }
    const int at_least_width = reduce ? 2 * kScreenWidth : 0;
    if (!decode_image(bytes, image, error, kMaxImagePixels, at_least_width, at_least_width * 3 / 4)) {
        failure(path + ": " + error);
        return false;
    }
    return true;
}

// Checks all paths, decodes the picture (and mask), maps it to the reader's colours, then writes
// the preview and finally the PNG.
int run_title(const TitleCommand& command) {
    TitleOptions options;
    // CLI::IsMember allows only "crop" or "pad", so anything other than "pad" is "crop".
    options.fit = command.fit == "pad" ? TitleFit::pad : TitleFit::crop;
    options.black_below = command.black;
    options.turns = command.turns;
    options.dither = !command.no_dither;
    std::string error;
    std::vector<std::string> inputs = {command.input};
    // "all" names no file, so it is not treated as an input.
    if (!command.fixed.empty() && command.fixed != "all") inputs.push_back(command.fixed);
    if (!check_output_is_no_input(command.output, inputs, error)) return failure(error);
    if (!command.preview.empty()) {
        // The preview must differ from the inputs and from the title picture being written.
        inputs.push_back(command.output);
        if (!check_output_is_no_input(command.preview, inputs, error)) return failure(error);
    }
    RgbImage input;
    // The picture is reduced only when there is no mask file, because the mask is decoded at full
    // size and the two must match exactly.
    if (!read_picture_file(command.input, input, command.fixed.empty() || command.fixed == "all")) return kExitFailure;
    FixedParts fixed;
    if (command.fixed == "all") {
        fixed.kind = FixedParts::Kind::all;
    } else if (!command.fixed.empty()) {
        fixed.kind = FixedParts::Kind::mask;
        if (!read_picture_file(command.fixed, fixed.mask)) return kExitFailure;
        // A mask of another size is refused before any conversion, and the message gives both
        // sizes.
        if (fixed.mask.width != input.width || fixed.mask.height != input.height)
            return failure(command.fixed + ": the mask is " + std::to_string(fixed.mask.width) + "x" +
                           std::to_string(fixed.mask.height) + ", the picture " + std::to_string(input.width) + "x" +
                           std::to_string(input.height) + "; they must be the same size");
    }
    IndexedImage title;
    title.width = kScreenWidth;
    title.height = kScreenHeight;
    title.pixels = make_title_picture(input, options, fixed);
    // The written PNG carries the reader's own palette, so opening it shows the colours the reader
    // starts with.
    title.palette = reader_graphics_palette_rgb();

    // The preview is made and written before the title picture. If it fails, the command stops and
    // -o is not written.
    if (!command.preview.empty()) {
        std::vector<RgbImage> frames;
        if (!capture_title_preview(title.pixels, static_cast<uint16_t>(command.number), frames, error) ||
            !write_preview_gif(command.preview, frames, error))
            return failure(error + "; nothing written");
    }
    // The title picture is written atomically, so an existing file at -o is replaced only by a
    // complete PNG.
    if (!write_atomically_with(
            command.output,
            [&](std::FILE* out, std::string& write_error) {
                return write_png_indexed(out, title, command.output, write_error);
            },
            error))
        return failure(error);
    // Both outputs are checked: if either one is standard output, the summary goes to standard
    // error.
    std::ostream& summary = summary_stream({command.output, command.preview});
    summary << command.output << ": title picture, 320x200 in the reader's colours";
    if (!command.preview.empty()) summary << "; preview " << command.preview;
    summary << "\n";
    return kExitOk;
}

}  // namespace

// Declares all eight subcommands and their options, parses the command line, then runs exactly one
// command. Every failure becomes an exit code rather than an exception.
int vorel_issue_main(int argc, char** argv) {
    CLI::App app(kDescription, "vorel-issue");
    app.footer(kFooter);
    add_version_flag(app);
    // Exactly one subcommand must be given. The dispatch in run depends on that.
    app.require_subcommand(1);

    BuildOptions build;
    CLI::App* build_command = app.add_subcommand("build", with_docs(kBuildDescription));
    // Follows the CLI11 validator convention: an empty string means the value is accepted, and any
    // other string is the error message.
    auto not_empty = [](const std::string& value) {
        return value.empty() ? std::string("needs a value") : std::string();
    };
    build_command->add_option("-o,--output", build.output, "The issue file to write")
        ->required()
        ->check(not_empty)
        ->type_name("FILE");
    // The range check is what makes the later narrowing to uint16_t in run_build exact.
    build_command->add_option("--number", build.number, "The issue number, 0..65535")
        ->required()
        ->check(CLI::Range(0, 65535))
        ->type_name("N");
    build_command->add_option("--title", build.title, "The title picture")
        ->required()
        ->check(not_empty)
        ->type_name("PICTURE.png");
    // One required option per section, named and numbered from the same arrays and titles that
    // run_build and the issue use.
    for (int s = 0; s < kSectionCount; ++s)
        build_command
            ->add_option(kSectionOptions[s], build.texts[s],
                         "The text of section " + std::to_string(s + 1) + ", " + std::string(section_title(s)))
            ->required()
            ->check(not_empty)
            ->type_name("TEXT.txt");

    add_text_options(*build_command, build.text);

    std::string info_path;
    bool list_stand_ins = false;
    CLI::App* info_command = app.add_subcommand("info", kInfoDescription);
    auto* info_file = info_command->add_option("FILE", info_path, "The issue file");
    info_command->add_flag("--stand-ins", list_stand_ins, "List the characters 'build' replaces, and with what")
        ->excludes(info_file);

    std::string extract_path, extract_directory;
    CLI::App* extract_command = app.add_subcommand("extract", kExtractDescription);
    extract_command->add_option("FILE", extract_path, "The issue file")->required();
    extract_command->add_option("DIR", extract_directory, "Where the files go; made if missing")->required();
    bool extract_force = false;
    extract_command->add_flag("--force", extract_force, "Replace files of these names already in DIR");

    HtmlEditionRequest html;
    CLI::App* html_command = app.add_subcommand("html", kHtmlDescription);
    html_command->add_option("FILE", html.issue_path, "The issue file")->required();
    html_command->add_option("DIR", html.directory, "Where the page goes; made if missing")->required();
    // capture_default_str shows the HtmlEditionRequest's default for --site in the help.
    html_command->add_option("--site", html.site, "The browser edition's address: http(s) or relative")
        ->capture_default_str()
        ->type_name("URL");
    html_command->add_flag("--preview", html.preview, "The animated title too (runs the reader headless)");
    html_command->add_flag("--force", html.force, "Replace an index.html that vorel-issue did not write");

    std::string epub_input, epub_output;
    CLI::App* epub_command = app.add_subcommand("epub", kEpubDescription);
    epub_command->add_option("FILE", epub_input, "The issue file")->required();
    // The .epub ending is checked as the command line is parsed, before any work begins.
    epub_command->add_option("OUTPUT", epub_output, "The e-book to write")
        ->required()
        ->check(not_empty)
        ->check(written_as(".epub", "an EPUB"))
        ->type_name("OUTPUT.epub");

    TitleCommand title;
    CLI::App* title_command = app.add_subcommand("title", with_docs(kTitleDescription));
    title_command->add_option("INPUT", title.input, "A PNG or JPEG picture")->required();
    title_command->add_option("-o,--output", title.output, "The title picture to write")
        ->required()
        ->check(not_empty)
        ->check(written_as(".png", "a PNG"))
        ->type_name("OUTPUT.png");
    title_command->add_option("--fit", title.fit, "crop: fill the screen; pad: black bars")
        ->check(CLI::IsMember({"crop", "pad"}))
        ->capture_default_str();
    title_command->add_option("--black", title.black, "Brightness 0..1 below which it is black")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str()
        ->type_name("LEVEL");
    title_command->add_option("--turns", title.turns, "Times the brightness goes round the ramp")
        ->check(CLI::Range(1, 16))
        ->capture_default_str()
        ->type_name("N");
    // The value is either a mask file or the word "all". run_title tells them apart.
    title_command->add_option("--fixed", title.fixed, "Parts in the fixed colours")->type_name("MASK.png|all");
    title_command->add_flag("--no-dither", title.no_dither, "No dithering in the fixed colours");
    title_command->add_option("--preview", title.preview, "An animated GIF as the reader shows it")
        ->check(written_as(".gif", "a GIF"))
        ->type_name("PREVIEW.gif");
    title_command->add_option("--number", title.number, "The issue number in the preview's menu")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str()
        ->type_name("N");

    SiteCommand site;
    CLI::App* site_command = app.add_subcommand("site", kSiteDescription);
    site_command->add_option("OUT", site.output, "The archive's folder; made if missing")->required();
    site_command->add_option("ISSUE", site.inputs, "Issue files, or folders of them")->required();
    site_command->add_option("--web", site.web, "The built browser edition")
        ->required()
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");

    std::string search_archive;
    std::vector<std::string> search_words;
    CLI::App* search_command = app.add_subcommand("search", kSearchDescription);
    search_command->add_option("ARCHIVE", search_archive, "The archive's folder")->required();
    search_command->add_option("WORDS", search_words, "What to find")->required();

    // A value here means parsing already decided the outcome (help, version or a usage error).
    // Nothing runs, and that code is returned.
    if (const std::optional<int> code = parse_command_line(app, argc, argv)) return *code;
    auto run = [&] {
        if (title_command->parsed()) return run_title(title);
        if (build_command->parsed()) return run_build(build);
        if (info_command->parsed() && list_stand_ins) return print_stand_ins();
        if (info_command->parsed() && info_path.empty()) return usage_error(*info_command, "FILE is required");
        if (info_command->parsed()) return run_info(info_path);
        if (html_command->parsed()) return run_html(html);
        if (site_command->parsed()) return run_site(site);
        if (search_command->parsed()) return run_search(search_archive, search_words);
        if (epub_command->parsed()) return run_epub(epub_input, epub_output);
        return run_extract(extract_path, extract_directory, extract_force);
    };
    // Every output is written whole or not at all, so running out of memory
    // anywhere leaves nothing half-done: it is said, not a crash.
    try {
        return run();
    } catch (const std::bad_alloc&) {
        // Every output is written whole or not at all, so an allocation failure anywhere is
        // reported with "nothing written", not as a crash.
        return failure("out of memory; nothing written");
    }
}
