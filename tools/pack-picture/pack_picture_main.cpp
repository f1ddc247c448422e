// vorel-pack-picture: turns the editable sources of the reader's built-in
// pictures, palettes and digit font into C++ constant tables.
//
//   vorel-pack-picture item --method M --symbol NAME --output FILE.cpp
//                           (--palette PALETTE.txt | --picture PICTURE.png)
//   vorel-pack-picture glyphs --symbol NAME --output FILE.cpp FONT.txt
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/png/png_io.h"
#include "tools/pack-picture/cpp_table.h"
#include "tools/pack-picture/encoders.h"
#include "tools/pack-picture/glyph_file.h"
#include "tools/pack-picture/palette_file.h"
#include "tools/pack-picture/text_file.h"

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;

const char kUsage[] =
    "usage: vorel-pack-picture item --method 0|1|2|3 --symbol NAME --output FILE.cpp\n"
    "                          (--palette PALETTE.txt | --picture PICTURE.png)\n"
    "       vorel-pack-picture glyphs --symbol NAME --output FILE.cpp FONT.txt\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "vorel-pack-picture: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "vorel-pack-picture: %s\n", message.c_str());
    return 1;
}

// Options of the form --name VALUE; the other words are positional.
bool split_arguments(int argc, char** argv, std::map<std::string, std::string>& options,
                     std::vector<std::string>& positional, std::string& error) {
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind("--", 0) == 0) {
            if (i + 1 >= argc) {
                error = word + " needs a value";
                return false;
            }
            options[word.substr(2)] = argv[++i];
        } else {
            positional.push_back(word);
        }
    }
    return true;
}

bool read_picture(const std::string& path, std::vector<uint8_t>& area, std::string& error) {
    IndexedImage image;
    if (!read_png_indexed(path, image, error)) return false;
    if (image.width != kPictureWidth || image.height != kPictureHeight) {
        error = path + ": a picture is 320x200 pixels";
        return false;
    }
    area = image.pixels;
    return true;
}

int pack_item_command(const std::map<std::string, std::string>& options) {
    for (const char* required : {"method", "symbol", "output"}) {
        if (!options.contains(required)) return usage_error(std::string("--") + required + " is missing");
    }
    const std::string& method_text = options.at("method");
    if (method_text.size() != 1 || method_text[0] < '0' || method_text[0] > '3') {
        return usage_error("--method is 0, 1, 2 or 3");
    }
    const auto method = static_cast<PackMethod>(method_text[0] - '0');

    std::vector<uint8_t> area;
    std::string origin;
    std::string error;
    if (options.contains("palette") == options.contains("picture")) {
        return usage_error("give one of --palette and --picture");
    }
    if (options.contains("palette")) {
        PaletteBytes palette;
        if (!read_palette_file(options.at("palette"), palette, error)) return failure(error);
        area.assign(palette.begin(), palette.end());
        origin = options.at("palette");
    } else {
        if (!read_picture(options.at("picture"), area, error)) return failure(error);
        origin = options.at("picture");
        if (carried_bytes(method, area.size()) < area.size() && area.back() != 0) {
            std::fprintf(stderr,
                         "vorel-pack-picture: warning: %s: the last pixel is not carried by "
                         "method %c and will not be 0\n",
                         origin.c_str(), method_text[0]);
        }
    }

    std::vector<uint8_t> item;
    if (!pack_area(method, area, item, error)) return failure(origin + ": " + error);
    const std::string name = std::filesystem::path(origin).filename().string();
    if (!write_text_file(options.at("output"),
                         packed_item_source(options.at("symbol"), name, item), error)) {
        return failure(error);
    }
    return 0;
}

int glyphs_command(const std::map<std::string, std::string>& options,
                   const std::vector<std::string>& positional) {
    for (const char* required : {"symbol", "output"}) {
        if (!options.contains(required)) return usage_error(std::string("--") + required + " is missing");
    }
    if (positional.size() != 1) return usage_error("give one font file");
    GlyphBytes glyphs;
    std::string error;
    if (!read_glyph_file(positional[0], glyphs, error)) return failure(error);
    const std::string name = std::filesystem::path(positional[0]).filename().string();
    if (!write_text_file(options.at("output"),
                         byte_table_source(options.at("symbol"), name, glyphs), error)) {
        return failure(error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage_error("no command");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    std::string error;
    if (!split_arguments(argc, argv, options, positional, error)) return usage_error(error);
    if (command == "item") {
        if (!positional.empty()) return usage_error("unexpected " + positional[0]);
        return pack_item_command(options);
    }
    if (command == "glyphs") return glyphs_command(options, positional);
    return usage_error("unknown command " + command);
}
