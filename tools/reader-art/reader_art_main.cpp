// vorel-reader-art: draws the reader's built-in art and writes it as the
// editable sources in reader/data (run by hand; the build packs them):
//
//   vorel-reader-art --data reader/data --docs docs
//                    [--vga-default default-palette-mode13h.txt]
//
// Without --vga-default the text palette's VGA part is taken from the
// existing reader/data/text-palette.txt. The digit font, reader/data/digit-font.txt,
// is edited by hand; the generator only reads it for the menu's preview.
#include <cstdio>
#include <string>

#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "tools/cli/tool_cli.h"
#include "tools/pack-picture/glyph_file.h"
#include "tools/pack-picture/palette_file.h"
#include "tools/reader-art/art_palettes.h"
#include "tools/reader-art/menu_checks.h"
#include "tools/reader-art/overlay_art.h"
#include "tools/reader-art/preview.h"

namespace {

const char kFontDir[] = "/usr/share/fonts/truetype/dejavu/";
constexpr int kPreviewScale = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "vorel-reader-art: %s\n", message.c_str());
    return kExitFailure;
}

bool write_indexed(const std::string& path, const IndexedPicture& picture, const Palette& palette, std::string& error) {
    IndexedImage image;
    image.width = kArtWidth;
    image.height = kArtHeight;
    image.pixels = picture.pixels;
    image.palette.resize(256);
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) image.palette[i][k] = dac_to_8bit(palette[3 * i + k]);
    }
    return write_png_indexed(path, image, error);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Draws the reader's built-in art as the editable sources in reader/data\n"
        "and the overlay previews in docs.",
        "vorel-reader-art");
    add_version_flag(app);
    std::string data_dir, docs_dir, vga_default;
    app.add_option("--data", data_dir, "Where the sources go (reader/data)")->required()->type_name("DIR");
    app.add_option("--docs", docs_dir, "Where the previews go (docs)")->required()->type_name("DIR");
    app.add_option("--vga-default", vga_default,
                   "The VGA's default mode 13h palette; without it the text palette's VGA part "
                   "comes from DIR/text-palette.txt")
        ->type_name("FILE");
    if (const std::optional<int> code = parse_command_line(app, argc, argv)) return *code;
    std::string error;
    if (vga_default.empty()) vga_default = data_dir + "/text-palette.txt";

    Palette text_palette;
    if (!make_text_palette(vga_default, text_palette, error)) return fail(error);
    if (!write_palette_file(data_dir + "/text-palette.txt", text_palette,
                            "The reader's text-mode palette: the VGA's default 256 colours,\n"
                            "then black and white alternating in 248..255.\n"
                            "index red green blue, 6-bit values 0..63",
                            error)) {
        return fail(error);
    }
    const Palette graphics_palette = make_graphics_palette();
    if (!write_palette_file(data_dir + "/graphics-palette.txt", graphics_palette,
                            "The reader's graphics palette. 1..223: the title picture's ramp\n"
                            "(blue, grey, purple), cycled by the timer. 224..255: the overlays.\n"
                            "index red green blue, 6-bit values 0..63",
                            error)) {
        return fail(error);
    }

    const ArtFonts fonts{std::string(kFontDir) + "DejaVuSerif-Bold.ttf", std::string(kFontDir) + "DejaVuSans-Bold.ttf"};
    IndexedPicture title, menu;
    if (!draw_title_overlay(fonts, title, error)) return fail("title overlay: " + error);
    if (!draw_menu_overlay_art(fonts, graphics_palette, menu, error)) {
        return fail("menu overlay: " + error);
    }
    if (!write_indexed(data_dir + "/title-overlay.png", title, graphics_palette, error) ||
        !write_indexed(data_dir + "/menu-overlay.png", menu, graphics_palette, error)) {
        return fail(error);
    }
    // Written first, so that a picture that fails its checks can be looked at.
    if (!check_menu_overlay(menu, error)) return fail("menu overlay: " + error);

    // The digit font is kept by hand in DIR/digit-font.txt, its one home; the
    // menu's preview shows it as the reader draws it.
    GlyphBytes font;
    if (!read_glyph_file(data_dir + "/digit-font.txt", font, error)) return fail(error);
    IndexedPicture menu_shown = menu;
    stamp_menu_digits(menu_shown, font, "12");
    const IndexedPicture backdrop = test_backdrop();
    if (!write_preview(docs_dir + "/title-overlay.png", backdrop, title, graphics_palette, kPreviewScale, error) ||
        !write_preview(docs_dir + "/menu-overlay.png", backdrop, menu_shown, graphics_palette, kPreviewScale, error)) {
        return fail(error);
    }
    return 0;
}
