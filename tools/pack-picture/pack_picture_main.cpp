// vorel-pack-picture: turns the editable sources of the reader's built-in
// pictures, palettes and digit font into C++ constant tables.
//
//   vorel-pack-picture item --method M --symbol NAME --output FILE.cpp
//                           (--palette PALETTE.txt | --picture PICTURE.png)
//   vorel-pack-picture glyphs --symbol NAME --output FILE.cpp FONT.txt
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "tools/cli/tool_cli.h"
#include "tools/pack-picture/cpp_table.h"
#include "tools/pack-picture/encoders.h"
#include "tools/pack-picture/glyph_file.h"
#include "tools/pack-picture/palette_file.h"
#include "tools/files/file_io.h"

namespace {

// The PNG must match the screen size, so a picture area always has the screen's byte count.
constexpr int kPictureWidth = kScreenWidth;
constexpr int kPictureHeight = kScreenHeight;

// Prints the message with the tool's name in front and returns the failure exit code, for the
// command to return from main.
int failure(const std::string& message) {
    std::fprintf(stderr, "vorel-pack-picture: %s\n", message.c_str());
    return kExitFailure;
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

struct ItemOptions {
    int method = 0;
    std::string symbol;
    std::string output;
    std::string palette;
    std::string picture;
};

// Reads the palette or the picture into one byte area, packs it with pack_area, which decodes and
// compares the result, and writes a C++ source holding the item under `symbol`. The method number
// was range-checked 0..3 on the command line before this cast.
int pack_item_command(const ItemOptions& options) {
    const auto method = static_cast<PackMethod>(options.method);
    std::vector<uint8_t> area;
    std::string origin;
    std::string error;
    if (!options.palette.empty()) {
        Palette palette;
        if (!read_palette_file(options.palette, palette, error)) return failure(error);
        area.assign(palette.begin(), palette.end());
        origin = options.palette;
    } else {
        if (!read_picture(options.picture, area, error)) return failure(error);
        origin = options.picture;
        // Methods 1 and 3 carry all bytes but the last. For a 64000-byte picture they carry 63999,
        // so a non-zero last pixel would be lost and keeps whatever the destination held.
        if (carried_bytes(method, area.size()) < area.size() && area.back() != 0) {
            std::fprintf(stderr,
                         "vorel-pack-picture: warning: %s: the last pixel is not carried by "
                         "method %d and will not be 0\n",
                         origin.c_str(), options.method);
        }
    }

    std::vector<uint8_t> item;
    if (!pack_area(method, area, item, error)) return failure(origin + ": " + error);
    // Only the file name, not the directory, goes into the generated source, so the output does
    // not depend on where the tool was run.
    const std::string name = std::filesystem::path(origin).filename().string();
    if (!write_file_atomically(options.output, packed_item_source(options.symbol, name, item), error)) {
        return failure(error);
    }
    return kExitOk;
}

struct GlyphOptions {
    std::string symbol;
    std::string output;
    std::string font;
};

int glyphs_command(const GlyphOptions& options) {
    GlyphBytes glyphs;
    std::string error;
    if (!read_glyph_file(options.font, glyphs, error)) return failure(error);
    const std::string name = std::filesystem::path(options.font).filename().string();
    if (!write_file_atomically(options.output, byte_table_source(options.symbol, name, glyphs), error)) {
        return failure(error);
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Turns the editable sources of the reader's built-in pictures, palettes and\n"
        "digit font into C++ constant tables.",
        "vorel-pack-picture");
    add_version_flag(app);
    // Exactly one of "item" and "glyphs" must be given.
    app.require_subcommand(1);

    ItemOptions item;
    CLI::App* item_command = app.add_subcommand("item", "Packs one palette or picture");
    item_command->add_option("--method", item.method, "The packing method")
        ->required()
        ->check(CLI::Range(0, 3))
        ->type_name("0|1|2|3");
    item_command->add_option("--symbol", item.symbol, "The table's C++ name")->required();
    item_command->add_option("--output", item.output, "The C++ file to write")->required()->type_name("FILE.cpp");
    CLI::Option* palette =
        item_command->add_option("--palette", item.palette, "A palette file")->type_name("PALETTE.txt");
    CLI::Option* picture =
        item_command->add_option("--picture", item.picture, "A 320x200 indexed PNG")->type_name("PICTURE.png");
    // Giving both options fails while parsing; giving neither is caught after parsing.
    palette->excludes(picture);

    GlyphOptions glyphs;
    CLI::App* glyphs_command_line = app.add_subcommand("glyphs", "Writes a digit font file as a byte table");
    glyphs_command_line->add_option("--symbol", glyphs.symbol, "The table's C++ name")->required();
    glyphs_command_line->add_option("--output", glyphs.output, "The C++ file to write")
        ->required()
        ->type_name("FILE.cpp");
    glyphs_command_line->add_option("FONT", glyphs.font, "The font file")->required();

    // A returned code means parsing ended the run, and main returns it as is.
    if (const std::optional<int> code = parse_command_line(app, argc, argv)) return *code;
    if (glyphs_command_line->parsed()) return glyphs_command(glyphs);
    // Both empty means neither option was given; both set was already refused by excludes.
    if (item.palette.empty() == item.picture.empty())
        return usage_error(*item_command, "give one of --palette and --picture");
    return pack_item_command(item);
}
