// vorel-intro-art OUTDIR: writes backdrop.png, texture.png and
// builtin_palette.txt, the editable sources of the intro's built-in art.
#include <cstdio>

#include "tools/cli/tool_cli.h"
#include "tools/intro-art/art.h"
#include "common/platform/types.h"
#include "tools/pack-picture/palette_file.h"

int main(int argc, char** argv) {
    CLI::App app(
        "Writes backdrop.png, texture.png and builtin_palette.txt, the editable\n"
        "sources of the intro's built-in art, into OUTDIR.",
        "vorel-intro-art");
    add_version_flag(app);
    std::string dir;
    app.add_option("OUTDIR", dir, "Where the sources go (intro/data)")->required();
    if (const std::optional<int> code = parse_command_line(app, argc, argv)) return *code;
    const Palette palette = make_builtin_palette();
    std::string error;
    IndexedImage backdrop = make_backdrop();
    IndexedImage texture = make_texture();
    attach_palette(backdrop, palette);
    attach_palette(texture, palette);
    if (!write_png_indexed(dir + "/backdrop.png", backdrop, error) ||
        !write_png_indexed(dir + "/texture.png", texture, error) ||
        !write_palette_file(dir + "/builtin_palette.txt", palette, "intro palette: index red green blue (0..63)",
                            error)) {
        std::fprintf(stderr, "vorel-intro-art: %s\n", error.c_str());
        return 1;
    }
    // Written first, so that a picture that fails its checks can be looked at.
    if (!check_backdrop(backdrop, error) || !check_texture(texture, palette, error)) {
        std::fprintf(stderr, "vorel-intro-art: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
