// vorel-issue: builds, inspects and unpacks the issue file Vorel.dat.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/unpack_picture.h"
#include "tools/cli/tool_cli.h"
#include "tools/files/file_io.h"
#include "tools/vorel-issue/issue_file.h"
#include "tools/vorel-issue/issue_text.h"

namespace {


const char* const kDescription =
    "vorel-issue makes and examines Vorel.dat, the file that holds one issue of\n"
    "Vorel Digest: its number, its title picture and the texts of the sections\n"
    "Article, Newsletter and Memberlist.";

const char* const kFooter =
    "Exit codes: 0 success, 1 failure, 2 wrong usage.\n"
    "'vorel-issue COMMAND --help' describes each command.";

const char* const kBuildDescription =
    "Writes FILE from a title picture and three texts. The picture is a\n"
    "320x200 indexed (palette) PNG whose indices are the reader's colours:\n"
    "0 black, 1..223 fade in and cycle, 224..255 fixed. The texts are UTF-8\n"
    "with LF or CR LF line ends; they are stored in code page 437 with CR LF.\n"
    "A character the reader cannot show is an error; a line wider than 80\n"
    "columns is a warning. FILE is replaced only once it is complete.";

const char* const kInfoDescription =
    "Checks FILE as the reader would load it and lists the issue number, every\n"
    "section's start, length and lines, and each problem found. Exit code 0 for\n"
    "a file the reader will show as intended, 1 otherwise.";

const char* const kExtractDescription =
    "Writes title.png (with the reader's graphics palette), article.txt,\n"
    "newsletter.txt and memberlist.txt (UTF-8, LF) into DIR.";

const std::array<const char*, kSectionCount> kSectionOptions = {"--article", "--newsletter",
                                                                "--memberlist"};
const std::array<const char*, kSectionCount> kSectionFiles = {"article.txt", "newsletter.txt",
                                                              "memberlist.txt"};

int failure(const std::string& message) {
    std::cerr << "vorel-issue: " << message << "\n";
    return kExitFailure;
}

// --- build ---------------------------------------------------------------

struct BuildOptions {
    std::string output;
    int number = 0;
    std::string title;
    std::array<std::string, kSectionCount> texts;
};

bool load_title_picture(const std::string& path, std::vector<uint8_t>& pixels) {
    const std::string accepted =
        "the title picture must be a 320x200 indexed (palette) PNG; its indices are "
        "stored as the reader's colours";
    IndexedImage image;
    std::string error;
    if (!read_png_indexed(path, image, error)) {
        failure(path + ": " + error + "; " + accepted);
        return false;
    }
    if (image.width != kScreenWidth || image.height != kScreenHeight) {
        failure(path + ": the picture is " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + "; " + accepted);
        return false;
    }
    long fixed = 0;
    for (uint8_t index : image.pixels)
        if (index >= kFirstFixedColour) ++fixed;
    if (fixed > 0)
        std::cerr << "vorel-issue: warning: " << path << ": " << fixed
                  << " pixels use colours 224..255, which neither fade in nor cycle\n";
    pixels = std::move(image.pixels);
    return true;
}

// Reads and converts one text; prints its warnings and errors.
bool load_section_text(const std::string& path, std::string& pc_bytes) {
    std::string utf8, error;
    if (!read_whole_file(path, utf8, error)) {
        failure(error);
        return false;
    }
    const PcText text = utf8_to_pc_text(utf8);
    auto place = [&](const TextNote& note) {
        std::string where = path + ":" + std::to_string(note.line);
        if (note.column > 0) where += ":" + std::to_string(note.column);
        return where;
    };
    for (const TextNote& note : text.warnings)
        std::cerr << "vorel-issue: warning: " << place(note) << ": " << note.message << "\n";
    for (const TextNote& note : text.errors)
        std::cerr << "vorel-issue: " << place(note) << ": " << note.message << "\n";
    if (!text.errors.empty()) return false;
    if (text.bytes.empty()) {
        failure(path + ": the text is empty; a section needs at least 1 byte");
        return false;
    }
    if (const long lines = count_reader_lines(text.bytes); lines > kMaxPoolLines)
        std::cerr << "vorel-issue: warning: " << path << ": " << lines
                  << " lines; the reader shows at most the first " << kMaxPoolLines << "\n";
    pc_bytes = text.bytes;
    return true;
}

int run_build(const BuildOptions& options) {
    IssueContent content;
    content.issue_number = static_cast<uint16_t>(options.number);
    bool ok = load_title_picture(options.title, content.title_picture);
    for (int s = 0; s < kSectionCount; ++s)
        ok = load_section_text(options.texts[s], content.sections[s]) && ok;
    if (!ok) return failure("nothing written to " + options.output);

    const std::string file = encode_issue(content);
    std::string error;
    if (!write_file_atomically(options.output, file, error)) return failure(error);
    std::cout << options.output << ": issue #" << options.number << ", " << file.size() << " bytes\n";
    return kExitOk;
}

// --- info ----------------------------------------------------------------

int run_info(const std::string& path) {
    std::string file, error;
    if (!read_whole_file(path, file, error)) return failure(error);
    const IssueReport report = examine_issue(file);

    std::printf("%s: %zu bytes\n", path.c_str(), report.file_size);
    if (report.file_size >= static_cast<size_t>(kSignatureBytes))
        std::printf("signature   %s\n", report.signature_ok ? "ok" : "wrong");
    if (report.has_directory) {
        std::printf("issue       #%u\n", report.directory.issue_number);
        std::printf("picture     %s\n", report.has_picture ? "64000 bytes at 50" : "incomplete");
        for (int s = 0; s < kSectionCount; ++s) {
            const SectionReport& section = report.sections[s];
            std::printf("section %d   %-10s  start %10d  length %10d  lines %6ld\n", s + 1,
                        std::string(section_title(s)).c_str(), section.start, section.length,
                        section.lines);
        }
    }
    for (const std::string& note : report.notes) std::printf("note: %s\n", note.c_str());
    for (const std::string& problem : report.problems)
        std::printf("problem: %s\n", problem.c_str());
    if (!report.problems.empty()) {
        std::printf("%zu problem%s: the reader cannot show this file as intended\n",
                    report.problems.size(), report.problems.size() == 1 ? "" : "s");
        return kExitFailure;
    }
    std::printf("the reader will show this file as intended\n");
    return kExitOk;
}

// --- extract -------------------------------------------------------------

// The reader's graphics palette as a monitor shows it.
std::vector<std::array<uint8_t, 3>> graphics_palette_rgb() {
    Palette palette{};
    uint8_t* bytes = palette.data();
    unpack_picture(graphics_palette_item.bytes, graphics_palette_item.length, bytes,
                   static_cast<uint16_t>(palette.size()));
    std::vector<std::array<uint8_t, 3>> rgb(256);
    for (int entry = 0; entry < 256; ++entry)
        for (int c = 0; c < 3; ++c) rgb[entry][c] = dac_to_8bit(bytes[entry * 3 + c]);
    return rgb;
}

int run_extract(const std::string& path, const std::string& directory) {
    std::string file, error;
    if (!read_whole_file(path, file, error)) return failure(error);
    const IssueReport report = examine_issue(file);
    if (!report.has_picture)
        return failure(path + ": " +
                       (report.problems.empty() ? "not an issue file" : report.problems[0]));
    if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST)
        return failure("cannot create " + directory + ": " + std::strerror(errno));

    IndexedImage image;
    image.width = kScreenWidth;
    image.height = kScreenHeight;
    image.pixels.assign(report.title_picture.begin(), report.title_picture.end());
    image.palette = graphics_palette_rgb();
    const std::string picture_path = directory + "/title.png";
    if (!write_atomically_with(
            picture_path,
            [&](const std::string& temp, std::string& write_error) {
                return write_png_indexed(temp, image, write_error);
            },
            error))
        return failure(error);

    for (int s = 0; s < kSectionCount; ++s) {
        const std::string path = directory + "/" + kSectionFiles[s];
        if (!write_file_atomically(path, pc_text_to_utf8(report.sections[s].bytes), error))
            return failure(error);
    }
    for (const std::string& problem : report.problems)
        std::cerr << "vorel-issue: warning: " << problem << "\n";
    std::cout << "wrote title.png, article.txt, newsletter.txt, memberlist.txt to " << directory
              << "\n";
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(kDescription, "vorel-issue");
    app.footer(kFooter);
    add_version_flag(app);
    app.require_subcommand(1);

    BuildOptions build;
    CLI::App* build_command = app.add_subcommand("build", kBuildDescription);
    auto not_empty = [](const std::string& value) {
        return value.empty() ? std::string("needs a value") : std::string();
    };
    build_command->add_option("-o,--output", build.output, "The issue file to write")
        ->required()
        ->check(not_empty)
        ->type_name("FILE");
    build_command->add_option("--number", build.number, "The issue number, 0..65535")
        ->required()
        ->check(CLI::Range(0, 65535))
        ->type_name("N");
    build_command->add_option("--title", build.title, "The title picture")
        ->required()
        ->check(not_empty)
        ->type_name("PICTURE.png");
    for (int s = 0; s < kSectionCount; ++s)
        build_command
            ->add_option(kSectionOptions[s], build.texts[s],
                         "The text of section " + std::to_string(s + 1) + ", " +
                             std::string(section_title(s)))
            ->required()
            ->check(not_empty)
            ->type_name("TEXT.txt");

    std::string info_path;
    CLI::App* info_command = app.add_subcommand("info", kInfoDescription);
    info_command->add_option("FILE", info_path, "The issue file")->required();

    std::string extract_path, extract_directory;
    CLI::App* extract_command = app.add_subcommand("extract", kExtractDescription);
    extract_command->add_option("FILE", extract_path, "The issue file")->required();
    extract_command->add_option("DIR", extract_directory, "Where the files go; made if missing")
        ->required();

    if (const std::optional<int> code = parse_command_line(app, argc, argv)) return *code;
    if (build_command->parsed()) return run_build(build);
    if (info_command->parsed()) return run_info(info_path);
    return run_extract(extract_path, extract_directory);
}
