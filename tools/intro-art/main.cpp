// vorel-intro-art OUTDIR: writes backdrop.png, texture.png and
// builtin_palette.txt, the editable sources of the intro's built-in art.
#include <cstdio>

#include "tools/intro-art/art.h"
#include "common/platform/types.h"
#include "tools/pack-picture/palette_file.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vorel-intro-art OUTDIR\n");
        return 1;
    }
    const std::string dir = argv[1];
    const Palette palette = make_builtin_palette();
    std::string error;
    IndexedImage backdrop = make_backdrop();
    IndexedImage texture = make_texture(palette);
    attach_palette(backdrop, palette);
    attach_palette(texture, palette);
    if (!write_png_indexed(dir + "/backdrop.png", backdrop, error) ||
        !write_png_indexed(dir + "/texture.png", texture, error) ||
        !write_palette_file(dir + "/builtin_palette.txt", palette,
                            "intro palette: index red green blue (0..63)", error)) {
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
