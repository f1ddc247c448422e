// Built-in pictures and palettes, and the head of the data file.
#include <cstring>

#include "common/issue_format/issue_format.h"
#include "common/platform/platform.h"
#include "common/status/status.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/unpack_picture.h"
#include "reader/shell/reader_state.h"
#include "reader/shell/shell.h"

void load_resources() {
    unpack_picture(graphics_palette_item.bytes, graphics_palette_item.length, graphics_palette.data(),
                   static_cast<uint16_t>(graphics_palette.size()));
    unpack_picture(menu_overlay_item.bytes, menu_overlay_item.length, menu_overlay, kPictureBytes);
    unpack_picture(title_overlay_item.bytes, title_overlay_item.length, title_overlay, kPictureBytes);
    std::memcpy(digit_font_table.data(), digit_font, kDigitFontBytes);

    // The reader never writes the data file, so it asks for read access only:
    // an issue on read-only media or without write permission still loads.
    uint8_t signature[kSignatureBytes];
    bool loaded = dos_open(data_file, kDataFileName, DosAccess::read_only) == 0;
    if (loaded) {
        dos_read_exact(data_file, signature, kSignatureBytes);
        loaded = std::memcmp(signature, kDataFileSignature.data(), kSignatureBytes) == 0;
    }
    if (!loaded) {
        status_line("\aError Loading Vorel.Dat");
        halt(1);
    }
    dos_read_exact(data_file, &directory, sizeof directory);
    dos_read_exact(data_file, title_picture, kTitlePictureBytes);
}
