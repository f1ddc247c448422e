/*
 * Publishes one issue file as a web edition folder. write_html_edition first refuses an
 * unacceptable site, an unreadable or picture-less issue, outputs that are the issue file, and an
 * index.html this tool did not write, before any costly step. It then collects a writer for
 * title.png, for title.gif when a preview is asked for, and for index.html, and hands them
 * together to write_folder_whole. The writers capture the image, frames and page by reference, so
 * these live until that call returns.
 */
#include "tools/vorel-issue/html_edition_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/png/png_io.h"
#include "tools/files/file_io.h"
#include "tools/vorel-issue/title_image.h"
#include "tools/vorel-issue/title_preview.h"

namespace {

// An index.html in the folder that another program wrote (a browser
// edition's own page, a site's front page) is not replaced without force.
bool check_foreign_page(const std::string& page_path, bool force, std::string& error) {
    struct stat status {};
    // With --force, or when no index.html exists yet, there is nothing to protect.
    if (force || stat(page_path.c_str(), &status) != 0) return true;
    std::string page;
    if (!read_whole_file(page_path, page, error)) return false;
    // A page carrying the generator mark this tool writes may be replaced.
    if (page.find(kHtmlEditionGenerator) != std::string::npos) return true;
    error = page_path + " was not written by vorel-issue html (is it the browser edition's own page?); "
                        "choose another folder, or give --force to replace it";
    return false;
}

}  // namespace

bool write_html_edition(const HtmlEditionRequest& request, std::vector<std::string>& warnings, std::string& error) {
    if (std::string problem; !acceptable_site(request.site, problem)) {
        error = problem;
        return false;
    }
    std::string file;
    if (!read_whole_file(request.issue_path, file, error)) return false;
    const IssueReport report = examine_issue(file);
    if (!report.has_picture) {
        error = request.issue_path + ": " + (report.problems.empty() ? "not an issue file" : report.problems[0]);
        return false;
    }
    HtmlEdition edition;
    // The part after the last slash; with no slash, npos + 1 wraps to 0 and the whole path is
    // kept, so "issue12.bin" stays as it is.
    edition.issue_file_name = request.issue_path.substr(request.issue_path.find_last_of('/') + 1);
    edition.site = request.site;
    const std::string picture_path = request.directory + "/title.png";
    const std::string page_path = request.directory + "/index.html";
    const std::string gif_path = request.directory + "/title.gif";
    for (const std::string& output : {picture_path, page_path, gif_path})
        if (!check_output_is_no_input(output, {request.issue_path}, error)) return false;
    if (!check_foreign_page(page_path, request.force, error)) return false;
    const IndexedImage image = title_picture_image(report.title_picture);
    std::vector<std::pair<std::string, FileWriter>> files;
    files.emplace_back(picture_path, [&](std::FILE* out, std::string& write_error) {
        return write_png_indexed(out, image, picture_path, write_error);
    });
    std::vector<RgbImage> frames;
    // The preview runs only after every check has passed, and its frames must exist before the
    // page refers to title.gif.
    if (request.preview) {
        const std::vector<uint8_t> title(report.title_picture.begin(), report.title_picture.end());
        if (!capture_title_preview(title, report.directory.issue_number, frames, error)) return false;
        files.emplace_back(gif_path, [&](std::FILE* out, std::string& write_error) {
            return write_preview_gif_to(out, gif_path, frames, write_error);
        });
        edition.animated_picture = "title.gif";
    }
    // The page is made after edition.animated_picture is set, so it names the GIF only when one is
    // written.
    const std::string page = issue_html(report, edition);
    files.emplace_back(page_path, [&](std::FILE* out, std::string& write_error) {
        if (std::fwrite(page.data(), 1, page.size(), out) == page.size()) return true;
        write_error = page_path + ": " + std::strerror(errno);
        return false;
    });
    // One whole set: the old one stays until the new one is complete.
    if (!write_folder_whole(request.directory, files, error)) return false;
    warnings = report.problems;
    return true;
}
