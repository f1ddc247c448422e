// vorel-issue: builds, inspects and unpacks the issue file Vorel.dat.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/unpack_picture.h"
#include "tools/vorel-issue/issue_file.h"
#include "tools/vorel-issue/issue_text.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr int kFirstFixedColour = 224;  // 224..255 neither fade nor cycle

const char* const kUsage =
    "usage: vorel-issue build -o FILE --number N --title PICTURE.png\n"
    "                         --article A.txt --newsletter B.txt --memberlist C.txt\n"
    "       vorel-issue info FILE\n"
    "       vorel-issue extract FILE DIR\n"
    "       vorel-issue --help\n";

const char* const kHelp =
    "vorel-issue makes and examines Vorel.dat, the file that holds one issue of\n"
    "Vorel Digest: its number, its title picture and the texts of the sections\n"
    "Article, Newsletter and Memberlist.\n"
    "\n"
    "  build    Writes FILE from a title picture and three texts. The picture is a\n"
    "           320x200 indexed (palette) PNG whose indices are the reader's\n"
    "           colours: 0 black, 1..223 fade in and cycle, 224..255 fixed. The\n"
    "           texts are UTF-8 with LF or CR LF line ends; they are stored in code\n"
    "           page 437 with CR LF. A character the reader cannot show is an error;\n"
    "           a line wider than 80 columns is a warning. N is 0..65535. FILE is\n"
    "           replaced only once it is complete.\n"
    "  info     Checks FILE as the reader would load it and lists the issue number,\n"
    "           every section's start, length and lines, and each problem found.\n"
    "           Exit code 0 for a sound file, 1 otherwise.\n"
    "  extract  Writes title.png (with the reader's graphics palette), article.txt,\n"
    "           newsletter.txt and memberlist.txt (UTF-8, LF) into DIR.\n"
    "\n"
    "Exit codes: 0 success, 1 failure, 2 wrong usage.\n";

const std::array<const char*, kSectionCount> kSectionOptions = {"--article", "--newsletter",
                                                                "--memberlist"};
const std::array<const char*, kSectionCount> kSectionFiles = {"article.txt", "newsletter.txt",
                                                              "memberlist.txt"};

int usage_error(const std::string& message) {
    std::cerr << "vorel-issue: " << message << "\n" << kUsage;
    return kExitUsage;
}

int failure(const std::string& message) {
    std::cerr << "vorel-issue: " << message << "\n";
    return kExitFailure;
}

std::optional<uint16_t> parse_issue_number(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

// --- build ---------------------------------------------------------------

struct BuildOptions {
    std::string output;
    std::string number;
    std::string title;
    std::array<std::string, kSectionCount> texts;
};

// Takes "--name VALUE" or "--name=VALUE"; returns 0 or an exit code.
int parse_build_options(const std::vector<std::string>& args, BuildOptions& options) {
    std::map<std::string, std::string*> fields = {
        {"-o", &options.output},       {"--output", &options.output},
        {"--number", &options.number}, {"--title", &options.title},
        {"--article", &options.texts[0]}, {"--newsletter", &options.texts[1]},
        {"--memberlist", &options.texts[2]}};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const auto field = fields.find(name);
        if (field == fields.end()) return usage_error("build: unknown argument '" + args[i] + "'");
        if (!value) {
            if (i + 1 >= args.size()) return usage_error("build: " + name + " needs a value");
            value = args[++i];
        }
        if (!field->second->empty()) return usage_error("build: " + name + " given twice");
        if (value->empty()) return usage_error("build: " + name + " needs a value");
        *field->second = *value;
    }
    const std::array<std::pair<const char*, const std::string*>, 6> required = {{
        {"-o", &options.output},
        {"--number", &options.number},
        {"--title", &options.title},
        {kSectionOptions[0], &options.texts[0]},
        {kSectionOptions[1], &options.texts[1]},
        {kSectionOptions[2], &options.texts[2]},
    }};
    for (const auto& [name, field] : required)
        if (field->empty()) return usage_error(std::string("build: ") + name + " is missing");
    return kExitOk;
}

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
    if (image.width != kPictureWidth || image.height != kPictureHeight) {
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
    if (const long lines = count_reader_lines(text.bytes); lines > kMaxReaderLines)
        std::cerr << "vorel-issue: warning: " << path << ": " << lines
                  << " lines; the reader shows at most the first " << kMaxReaderLines << "\n";
    pc_bytes = text.bytes;
    return true;
}

int run_build(const std::vector<std::string>& args) {
    BuildOptions options;
    if (const int code = parse_build_options(args, options); code != kExitOk) return code;
    const std::optional<uint16_t> number = parse_issue_number(options.number);
    if (!number)
        return usage_error("build: --number must be a whole number from 0 to 65535, not '" +
                           options.number + "'");

    IssueContent content;
    content.issue_number = *number;
    bool ok = load_title_picture(options.title, content.title_picture);
    for (int s = 0; s < kSectionCount; ++s)
        ok = load_section_text(options.texts[s], content.sections[s]) && ok;
    if (!ok) return failure("nothing written to " + options.output);

    const std::string file = encode_issue(content);
    std::string error;
    if (!write_file_atomically(options.output, file, error)) return failure(error);
    std::cout << options.output << ": issue #" << *number << ", " << file.size() << " bytes\n";
    return kExitOk;
}

// --- info ----------------------------------------------------------------

int run_info(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage_error("info takes one file");
    std::string file, error;
    if (!read_whole_file(args[0], file, error)) return failure(error);
    const IssueReport report = examine_issue(file);

    std::printf("%s: %zu bytes\n", args[0].c_str(), report.file_size);
    if (report.file_size >= static_cast<size_t>(kSignatureSize))
        std::printf("signature   %s\n", report.signature_ok ? "ok" : "wrong");
    if (report.has_directory) {
        std::printf("issue       #%u\n", report.directory.issue_number);
        std::printf("picture     %s\n", report.has_picture ? "64000 bytes at 50" : "incomplete");
        for (int s = 0; s < kSectionCount; ++s) {
            const SectionReport& section = report.sections[s];
            std::printf("section %d   %-10s  start %10d  length %10d  lines %6ld\n", s + 1,
                        std::string(kSectionTitles[s]).c_str(), section.start, section.length,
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
    std::printf("sound\n");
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

int run_extract(const std::vector<std::string>& args) {
    if (args.size() != 2) return usage_error("extract takes a file and a directory");
    const std::string& directory = args[1];
    std::string file, error;
    if (!read_whole_file(args[0], file, error)) return failure(error);
    const IssueReport report = examine_issue(file);
    if (!report.has_picture)
        return failure(args[0] + ": " +
                       (report.problems.empty() ? "not an issue file" : report.problems[0]));
    if (mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST)
        return failure("cannot create " + directory + ": " + std::strerror(errno));

    IndexedImage image;
    image.width = kPictureWidth;
    image.height = kPictureHeight;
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage_error("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage << "\n" << kHelp;
        return kExitOk;
    }
    if (command == "build") return run_build(args);
    if (command == "info") return run_info(args);
    if (command == "extract") return run_extract(args);
    return usage_error("unknown command '" + command + "'");
}
