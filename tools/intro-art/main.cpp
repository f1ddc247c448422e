// vorel-intro-art OUTDIR [FONT.ttf]: writes backdrop.png, texture.png and
// builtin_palette.txt, the editable sources of the intro's built-in art.
#include <cstdio>

#include "tools/cli/tool_cli.h"
#include "tools/intro-art/art.h"
#include "common/platform/types.h"
#include "tools/pack-picture/palette_file.h"

int main(int argc, char** argv) {
    CLI::App app("Writes backdrop.png, texture.png and builtin_palette.txt, the editable\n"
                 "sources of the intro's built-in art, into OUTDIR.",
                 "vorel-intro-art");
    add_version_flag(app);
    std::string dir;
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
    app.add_option("OUTDIR", dir, "Where the sources go (intro/data)")->required();
    app.add_option("FONT", font, "The backdrop's lettering")->capture_default_str()->type_name("FONT.ttf");
    if (const std::optional<int> code = parse_command_line(app, argc, argv)) return *code;
    const Palette palette = make_builtin_palette();
    std::string error;
    IndexedImage backdrop;
    if (!make_backdrop(font, backdrop, error)) {
        std::fprintf(stderr, "vorel-intro-art: %s\n", error.c_str());
        return 1;
    }
    IndexedImage texture = make_texture();
    attach_palette(backdrop, palette);
    attach_palette(texture, palette);
    if (!write_png_indexed(dir + "/backdrop.png", backdrop, error) ||
        !write_png_indexed(dir + "/texture.png", texture, error) ||
        !write_palette_file(dir + "/builtin_palette.txt", palette,
                            "intro palette: index red green blue (0..63)", error)) {
        std::fprintf(stderr, "vorel-intro-art: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
