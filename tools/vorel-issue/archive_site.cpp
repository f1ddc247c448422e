/*
 * Builds or updates a static archive folder from issue files and a built browser edition.
 * Archive::build expands the inputs and reads the ids that an earlier build recorded in the search
 * index. It then copies the browser edition into the reader folder, with the shelf's scripts also
 * at the top, and copies each readable issue in under a free name. Next it regenerates every
 * recorded issue's cover, HTML page, e-book and index entry from its copy in the archive, and last
 * writes the shelf page and archive.json. Every write goes through put, which records the file for
 * the offline list, leaves unchanged contents alone and refuses to write over an input.
 */
#include "tools/vorel-issue/archive_site.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <filesystem>
#include <map>
#include <set>
#include <regex>

#include "common/issue_format/archive_layout.h"
#include "common/section_layout/section_layout.h"
#include "host/png/png_io.h"
#include "reader/graphics/palette_control.h"
#include "tools/archive-index/index_writer.h"
#include "tools/archive-index/search_terms.h"
#include "tools/files/file_io.h"
#include "tools/vorel-issue/epub_edition.h"
#include "tools/vorel-issue/issue_file.h"
#include "tools/vorel-issue/issue_html.h"
#include "tools/vorel-issue/title_maker.h"

namespace {

// Cover pixel (x, y) is title pixel (2x, 2y), so the cover is half as wide and half as high as the
// screen.
constexpr int kCoverScale = 2;  // the cover: every second pixel of the title picture
// Folder, relative to the archive root, that holds the shared browser edition and every issue
// file; the shelf's links and the HTML editions' site path are built from it.
const char* const kReaderFolder = kArchiveIssueFolder;
// The shelf's own files, from the browser edition's build.
const char* const kShelfFiles[] = {"shelf.js",          "shelf.css",          "archive-search.js", "search-results.js",
                                   "archive-offline.js", "archive-sw.js", "issue-facts.js"};

// Escapes the four characters that matter in element text and in double-quoted attribute values;
// issue names and headings pass through it before they go into the shelf page.
std::string html_escaped(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
        }
    }
    return out;
}

// Byte-wise lowering through std::tolower; each char is cast to unsigned char first because
// tolower of a negative value is undefined. Used so that names taken in this run clash regardless
// of case.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// An existing entry at the path counts as success, so running a build again over the same output
// folder is no error; any other failure leaves a message naming the path and errno's text in
// error.
bool make_folder(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
}

// False both when the path is missing and when it is something other than a folder.
bool is_folder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The names in a folder that are not hidden, sorted.
std::vector<std::string> folder_entries(const std::string& path) {
    std::vector<std::string> names;
    // An unreadable or missing folder yields an empty list rather than an error; the leading-dot
    // test also drops the . and .. entries.
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        closedir(dir);
    }
    // Sorted, so a folder's files are taken, and named, in the same order on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// Last component of a path, ignoring trailing slashes: "a/b/" gives "b", a name with no slash
// comes back whole (npos + 1 wraps to 0), and "/" gives an empty string.
std::string base_name(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return trimmed.substr(trimmed.find_last_of('/') + 1);
}

// Encodes the image as PNG into memory through open_memstream; returns an empty string with error
// set when the stream cannot be opened or writing fails.
std::string png_bytes(const IndexedImage& image, const std::string& name, std::string& error) {
    char* data = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    if (!out) return error = "out of memory", std::string();
    const bool ok = write_png_indexed(out, image, name, error);
    // data and size are only final after fclose, so the copy comes after it; the buffer is freed
    // whether or not writing succeeded.
    std::fclose(out);
    std::string bytes = ok ? std::string(data, size) : std::string();
    std::free(data);
    return bytes;
}

// An issue as the archive knows it.
struct ArchiveIssue {
    std::string name;  // its file in reader/, and its HTML edition's and cover's names
    // Read from the index for issues already archived and refreshed from the file itself in
    // issue_outputs; the shelf is ordered by it.
    uint16_t number = 0;
    // First non-blank line of each section, with leading spaces stripped; filled by issue_outputs
    // and shown on the shelf.
    std::array<std::string, kSectionCount> headings;
};

// One build of the archive. It holds the command, the report it fills in and the state that the
// steps hand to each other, and is used once through build().
class Archive {
public:
    Archive(const SiteCommand& command, SiteReport& report) : command_(command), report_(report) {}

    int build();

private:
    bool put(const std::string& name, const std::string& bytes);
    bool is_no_input(const std::string& path);
    void existing_issues();
    bool take_input(const std::string& path);
    std::string name_for(const std::string& path, uint16_t number);
    bool issue_outputs(uint32_t id, IndexWriter& index);
    std::string shelf_page(uint64_t bytes) const;

    const SiteCommand& command_;
    SiteReport& report_;
    // Files to take, after any folder named in the command has been expanded one level.
    std::vector<std::string> inputs_;
    std::vector<ArchiveIssue> issues_;  // by id; an empty name for an id gone
    // Issue name to its id, its index in issues_; an input whose name is already here reuses that
    // id.
    std::map<std::string, uint32_t> ids_;
    // Names in the browser edition's folder; issue names avoid them because both kinds of file go
    // into the same reader folder.
    std::vector<std::string> web_files_;
    std::vector<std::string> taken_;  // names given to this run's inputs
    std::vector<std::pair<std::string, uint64_t>> files_;  // every file, for keeping offline
    // Device and inode of each input, filled on first use by is_no_input.
    std::set<std::pair<dev_t, ino_t>> input_files_;
    // Canonical paths of the inputs, for outputs that do not exist yet.
    std::set<std::string> input_places_;
    // Message of the latest failure; build prints it when a step returns false.
    std::string error_;
};

// Records every output in files_, unchanged ones included, so the offline list covers the whole
// archive. A file is rewritten only when its size or bytes differ; a file of the same size is read
// back and compared, which keeps modification times stable from run to run.
bool Archive::put(const std::string& name, const std::string& bytes) {
    files_.emplace_back(name, bytes.size());
    const std::string path = command_.output + "/" + name;
    std::string old, ignored;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<size_t>(status.st_size) == bytes.size() && read_whole_file(path, old, ignored) && old == bytes)
        return true;
    ++report_.written;
    return is_no_input(path) && write_file_atomically(path, bytes, error_);
}

// check_output_is_no_input's rule, against every input at once: the same
// file under any name, or for an output still to be made, the same place.
bool Archive::is_no_input(const std::string& path) {
    // Filled lazily on the first call once inputs_ is known; later calls reuse the sets.
    if (input_files_.empty() && !inputs_.empty()) {
        for (const std::string& input : inputs_) {
            struct stat status {};
            if (stat(input.c_str(), &status) == 0) input_files_.insert({status.st_dev, status.st_ino});
            std::error_code ignored;
            input_places_.insert(std::filesystem::weakly_canonical(input, ignored).string());
        }
    }
    struct stat status {};
    std::error_code ignored;
    // An existing output is compared by device and inode, which catches hard links and other names
    // for an input; a path that does not exist yet is compared by its canonical form against the
    // inputs' forms.
    const bool same = stat(path.c_str(), &status) == 0
                          ? input_files_.contains({status.st_dev, status.st_ino})
                          : input_places_.contains(std::filesystem::weakly_canonical(path, ignored).string());
    if (same) error_ = path + " is the same file as an input; give another output folder";
    return !same;
}

// The issues an earlier build put into the archive, from its index.
void Archive::existing_issues() {
    // Reads search/issues/0.json, 1.json and so on until a page is missing, appending entries in
    // order so each issue keeps the id the earlier build gave it.
    for (uint32_t page = 0;; ++page) {
        std::string json, ignored;
        if (!read_whole_file(command_.output + "/search/issues/" + std::to_string(page) + ".json", json, ignored))
            return;
        // Matches either ["name",number] or null; a null becomes an entry with an empty name,
        // which keeps every id after it in place.
        static const std::regex entry(R"(\[\"([^\"]*)\",(\d+)\]|null)");
        for (auto it = std::sregex_iterator(json.begin(), json.end(), entry); it != std::sregex_iterator(); ++it) {
            ArchiveIssue issue;
            if ((*it)[1].matched) {
                issue.name = (*it)[1].str();
                issue.number = static_cast<uint16_t>(std::stoul((*it)[2].str()));
                ids_[issue.name] = static_cast<uint32_t>(issues_.size());
            }
            issues_.push_back(issue);
        }
    }
}

// The input's own name where the page can take it and nothing else has it;
// else one made from the issue's number.
std::string Archive::name_for(const std::string& path, uint16_t number) {
    // A name is usable only if it matches this pattern whole: a letter, digit or underscore first,
    // then only those characters, dots and hyphens.
    static const std::regex page_name(R"([A-Za-z0-9_][A-Za-z0-9_.-]*)");
    auto free = [&](const std::string& name) {
        // taken_ holds lowered names, so two inputs whose names differ only in case clash; browser
        // edition names are compared exactly. Names already in the archive do not count as taken.
        return std::find(taken_.begin(), taken_.end(), lower(name)) == taken_.end() &&
               std::find(web_files_.begin(), web_files_.end(), name) == web_files_.end();
    };
    std::string name = base_name(path);
    if (std::regex_match(name, page_name) && free(name)) return name;
    name = "issue-" + std::to_string(number) + ".dat";
    // With number 7 the candidates are "issue-7.dat", then "issue-7-2.dat", "issue-7-3.dat" and so
    // on, until one is neither taken in this run nor a browser edition file.
    for (int n = 2; !free(name); ++n) name = "issue-" + std::to_string(number) + "-" + std::to_string(n) + ".dat";
    return name;
}

// Copies one input into the reader folder. An unreadable file, or one that is not an issue with a
// title picture, is reported, counted as skipped and answered with true so the build goes on; only
// a failed write returns false.
bool Archive::take_input(const std::string& path) {
    std::string file;
    if (!read_whole_file(path, file, error_)) {
        std::cerr << "vorel-issue: " << error_ << "; skipped\n";
        ++report_.skipped;
        return true;
    }
    const IssueReport report = examine_issue(file);
    if (!report.signature_ok || !report.has_picture) {
        std::cerr << "vorel-issue: " << path << ": not an issue file ("
                  << (report.problems.empty() ? "no title picture" : report.problems[0]) << "); skipped\n";
        ++report_.skipped;
        return true;
    }
    const std::string name = name_for(path, report.directory.issue_number);
    taken_.push_back(lower(name));
    // A name the archive already has keeps its id and entry while its file takes the new input's
    // bytes; only a new name is appended and counted as added.
    if (!ids_.contains(name)) {
        ids_[name] = static_cast<uint32_t>(issues_.size());
        issues_.push_back({name, report.directory.issue_number, {}});
        ++report_.added;
    }
    return put(std::string(kReaderFolder) + "/" + name, file);
}

// Regenerates one issue's outputs from its copy in the archive, not from the input, so issues kept
// from earlier builds are treated like new ones. It writes the cover, title picture, HTML page and
// e-book, fills the headings, and adds the section text to the index under the issue's id.
bool Archive::issue_outputs(uint32_t id, IndexWriter& index) {
    ArchiveIssue& issue = issues_[id];
    std::string file;
    if (!read_whole_file(command_.output + "/" + kReaderFolder + "/" + issue.name, file, error_)) return false;
    const IssueReport report = examine_issue(file);
    if (!report.has_picture) return error_ = issue.name + ": no longer an issue file", false;
    // The file's own number replaces the one read from the index.
    issue.number = report.directory.issue_number;

    IndexedImage cover;
    cover.width = kScreenWidth / kCoverScale;
    cover.height = kScreenHeight / kCoverScale;
    cover.palette = reader_graphics_palette_rgb();
    // title_picture is read row-major with kScreenWidth entries per row; for example, cover pixel
    // (3, 1) reads entry 2 * kScreenWidth + 6.
    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x)
            cover.pixels.push_back(
                static_cast<uint8_t>(report.title_picture[(y * kCoverScale) * kScreenWidth + x * kCoverScale]));
    const std::string cover_png = png_bytes(cover, issue.name, error_);
    if (cover_png.empty() || !put("covers/" + issue.name + ".png", cover_png)) return false;

    IndexedImage title;
    title.width = kScreenWidth;
    title.height = kScreenHeight;
    title.pixels.assign(report.title_picture.begin(), report.title_picture.end());
    title.palette = reader_graphics_palette_rgb();
    const std::string folder = "html/" + issue.name;
    const std::string title_png = png_bytes(title, issue.name, error_);
    HtmlEdition edition;
    edition.issue_file_name = issue.name;
    // The page sits two folders down, in html/<name>/, so it reaches the shared browser edition by
    // going up twice.
    edition.site = std::string("../../") + kReaderFolder + "/";
    if (!make_folder(command_.output + "/" + folder, error_) || title_png.empty() ||
        !put(folder + "/title.png", title_png) || !put(folder + "/index.html", issue_html(report, edition)))
        return false;

    // The e-book's date: when the issue came into the archive (its copy
    // there is rewritten only when the issue changes).
    struct stat status {};
    // Because the date is the reader copy's modification time, an unchanged issue yields identical
    // e-book bytes, and put leaves the .epub as it is.
    stat((command_.output + "/" + kReaderFolder + "/" + issue.name).c_str(), &status);
    char modified[32];
    std::strftime(modified, sizeof modified, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&status.st_mtime));
    std::string epub;
    if (!epub_bytes(report, EpubEdition{modified}, epub, error_) || !put("epub/" + issue.name + ".epub", epub))
        return false;

    std::array<std::vector<LaidOutLine>, kSectionCount> sections;
    // A section with no line that holds a non-space character keeps an empty heading.
    for (int s = 0; s < kSectionCount; ++s) {
        sections[s] = lay_out_section_lines(report.sections[s].bytes);
        for (const LaidOutLine& line : sections[s]) {
            std::string text = viewer_line_text(line);
            const size_t start = text.find_first_not_of(' ');
            if (start == std::string::npos) continue;
            issue.headings[s] = text.substr(start);
            break;
        }
    }
    return index.add(id, issue.name, issue.number, sections, error_);
}

// Issues are ordered by number and, among equal numbers, by name; ids with empty names are left
// out. bytes goes into data-bytes on the offline section, as the size that keeping the archive
// offline fetches.
std::string Archive::shelf_page(uint64_t bytes) const {
    std::vector<uint32_t> order;
    for (uint32_t id = 0; id < issues_.size(); ++id)
        if (!issues_[id].name.empty()) order.push_back(id);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return issues_[a].number != issues_[b].number ? issues_[a].number < issues_[b].number
                                                      : issues_[a].name < issues_[b].name;
    });
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Vorel Digest: all issues</title>\n"
        "<meta name=\"description\" content=\"Every issue of Vorel Digest, a disk magazine for DOS PCs, "
        "to read in the browser, as web pages and as files, searchable to the line.\">\n"
        "<link rel=\"icon\" href=\"reader/icon.svg\" type=\"image/svg+xml\">\n"
        "<link rel=\"stylesheet\" href=\"shelf.css\">\n"
        "<script type=\"module\" src=\"shelf.js\"></script>\n"
        "</head>\n<body>\n<header>\n<h1>Vorel Digest</h1>\n<p>" +
        std::to_string(order.size()) + (order.size() == 1 ? " issue" : " issues") +
        " of a disk magazine for DOS PCs.</p>\n</header>\n<main>\n"
        "<form id=\"search\" role=\"search\" action=\"\">\n"
        "<label for=\"search-text\">Search all issues</label>\n"
        "<input id=\"search-text\" name=\"q\" type=\"search\" autocomplete=\"off\" "
        "placeholder=\"a word or a phrase\">\n"
        "<button type=\"submit\">Search</button>\n</form>\n"
        "<p id=\"search-status\" role=\"status\"></p>\n<ol id=\"results\"></ol>\n"
        "<section id=\"offline\" aria-labelledby=\"offline-title\" data-bytes=\"" + std::to_string(bytes) + "\" hidden>\n"
        "<h2 id=\"offline-title\">Offline</h2>\n"
        "<button id=\"keep-offline\" type=\"button\">Keep the whole archive for offline</button>\n"
        "<progress id=\"offline-progress\" max=\"1\" value=\"0\" hidden></progress>\n"
        "<p id=\"offline-status\" role=\"status\"></p>\n</section>\n"
        "<h2 id=\"shelf-title\">Issues</h2>\n<ul class=\"shelf\" aria-labelledby=\"shelf-title\">\n";
    for (const uint32_t id : order) {
        const ArchiveIssue& issue = issues_[id];
        const std::string number = std::to_string(issue.number);
        const std::string name = html_escaped(issue.name);
        // The reader is opened with the issue's name and archive=.., the archive root as seen from
        // the reader folder; the & is written as &amp; because it sits inside an attribute.
        const std::string read = std::string(kReaderFolder) + "/?issue=" + name + "&amp;archive=..";
        html += "<li class=\"issue\" id=\"issue-" + name + "\" data-id=\"" + std::to_string(id) + "\" data-number=\"" +
                number + "\">\n<a class=\"cover\" href=\"" + read +
                "\" tabindex=\"-1\" aria-hidden=\"true\"><img src=\"covers/" + name +
                ".png\" width=\"160\" height=\"100\" alt=\"\" loading=\"lazy\"></a>\n"
                "<h3><a href=\"" + read + "\">Issue #" + number + "</a></h3>\n<ul class=\"headings\">\n";
        // One entry per section, with its title and heading, even when the heading is empty.
        for (int s = 0; s < kSectionCount; ++s)
            html += "<li><span class=\"section\">" + std::string(section_title(s)) + ":</span> " +
                    html_escaped(issue.headings[s]) + "</li>\n";
        html += "</ul>\n<p class=\"editions\"><a href=\"html/" + name + "/\">Web page<span class=\"visually-hidden\"> of issue #" +
                number + "</span></a> <a href=\"" + kReaderFolder + "/" + name +
                "\" download>Issue file<span class=\"visually-hidden\"> of issue #" + number + "</span></a> <a href=\"epub/" + name +
                ".epub\" download>E-book<span class=\"visually-hidden\"> of issue #" + number + "</span></a></p>\n</li>\n";
    }
    html += "</ul>\n</main>\n</body>\n</html>\n";
    return html;
}

int Archive::build() {
    const std::string& out = command_.output;
    // A folder contributes its non-hidden entries that are not folders, sorted and one level deep;
    // any other path is taken as given.
    for (const std::string& input : command_.inputs) {
        if (is_folder(input)) {
            for (const std::string& name : folder_entries(input))
                if (!is_folder(input + "/" + name)) inputs_.push_back(input + "/" + name);
        } else {
            inputs_.push_back(input);
        }
    }
    web_files_ = folder_entries(command_.web);
    // Without index.html and archive-search.js in the browser edition, nothing is written and the
    // exit code is 1.
    if (std::find(web_files_.begin(), web_files_.end(), "index.html") == web_files_.end() ||
        std::find(web_files_.begin(), web_files_.end(), "archive-search.js") == web_files_.end()) {
        std::cerr << "vorel-issue: " << command_.web
                  << ": not a built browser edition (scripts/build-web.sh makes one in build-web/site)\n";
        return 1;
    }
    // The root and its four subfolders exist before anything is put.
    for (const std::string& sub : {std::string(), std::string("/") + kReaderFolder, std::string("/html"),
                                   std::string("/covers"), std::string("/epub")})
        if (!make_folder(out + sub, error_)) return std::cerr << "vorel-issue: " << error_ << "\n", 1;
    // Must run before take_input, so archived issues keep their ids and new names are appended
    // after them.
    existing_issues();
    // The browser edition, once for the whole archive, and the shelf's files.
    for (const std::string& name : web_files_) {
        std::string bytes;
        if (!read_whole_file(command_.web + "/" + name, bytes, error_) ||
            !put(std::string(kReaderFolder) + "/" + name, bytes))
            return std::cerr << "vorel-issue: " << error_ << "\n", 1;
        // Files listed in kShelfFiles are also put at the root, beside the shelf page that loads
        // them.
        if (std::find(std::begin(kShelfFiles), std::end(kShelfFiles), name) != std::end(kShelfFiles) &&
            !put(name, bytes))
            return std::cerr << "vorel-issue: " << error_ << "\n", 1;
    }
    for (const std::string& input : inputs_)
        if (!take_input(input)) return std::cerr << "vorel-issue: " << error_ << "\n", 1;

    // Estimate of the searchable text: each issue file's size less the bytes up to the end of the
    // title picture, floored at 0. It and the existing index's shard count choose the shard count.
    uint64_t text_bytes = 0;
    for (const ArchiveIssue& issue : issues_) {
        struct stat status {};
        if (!issue.name.empty() && stat((out + "/" + kReaderFolder + "/" + issue.name).c_str(), &status) == 0)
            text_bytes += static_cast<uint64_t>(std::max<off_t>(0, status.st_size - kTitlePictureOffset - kTitlePictureBytes));
    }
    const std::string index_folder = out + "/search";
    IndexWriter index(index_folder, choose_shard_count(text_bytes, existing_shard_count(index_folder)));
    // Ids with empty names are skipped but not renumbered, so the index keeps every id it had.
    for (uint32_t id = 0; id < issues_.size(); ++id) {
        if (issues_[id].name.empty()) continue;
        if (!issue_outputs(id, index)) return std::cerr << "vorel-issue: " << error_ << "\n", 1;
        ++report_.issues;
    }
    if (!index.finish(error_)) return std::cerr << "vorel-issue: " << error_ << "\n", 1;
    report_.index_files = index.stats().files;
    report_.written += index.stats().written;
    // What "keep the whole archive for offline" fetches: every file of the
    // archive, with its size (the shelf itself comes last, so about).
    uint64_t total = 0;
    std::string list;
    // The index's files are listed under search/ after everything put so far.
    for (const auto& [name, size] : index.files()) files_.emplace_back("search/" + name, size);
    for (const auto& [name, size] : files_) {
        list += (list.empty() ? "" : ",\n") + std::string("[\"") + name + "\"," + std::to_string(size) + "]";
        total += size;
    }
    // The shelf's own size is unknown until it has been built, so it gets the total plus 4096 as
    // an estimate; its real size is added to the manifest's total afterwards, though the shelf is
    // not in the file list.
    const std::string shelf = shelf_page(total + 4096);
    if (!put("index.html", shelf)) return std::cerr << "vorel-issue: " << error_ << "\n", 1;
    total += shelf.size();
    // files_ already holds index.html; the added one is archive.json, put below.
    report_.files = files_.size() + 1;
    const std::string manifest = "{\"issues\":" + std::to_string(report_.issues) + ",\"bytes\":" +
                                 std::to_string(total) + ",\"files\":[\n" + list + "]}\n";
    if (!put("archive.json", manifest)) return std::cerr << "vorel-issue: " << error_ << "\n", 1;
    // A skipped input makes the exit code 1 even though the archive was written.
    return report_.skipped > 0 ? 1 : 0;
}

}  // namespace

// Runs one build of the archive with the given command, filling in report.
int build_site(const SiteCommand& command, SiteReport& report) {
    Archive archive(command, report);
    return archive.build();
}
