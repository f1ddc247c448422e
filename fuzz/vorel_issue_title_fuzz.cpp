// The title maker's image input: any bytes decoded as a PNG or JPEG, and
// what decodes made into a title picture with options from the first byte.
// Decoding must fail with a message or give a picture; the title must be
// 64000 indices, none of them a menu frame's entry that the highlight rewrites.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/issue_format/issue_format.h"
#include "tools/vorel-issue/image_input.h"
#include "reader/graphics/palette_control.h"
#include "tools/vorel-issue/title_maker.h"

namespace {

// Keeps one run's memory and time small; the limit itself is what is tested.
constexpr int64_t kFuzzMaxPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    RgbImage image;
    std::string error;
    if (!decode_image(bytes, image, error, kFuzzMaxPixels)) {
        if (error.empty() || image.width != 0) std::abort();
        return 0;
    }
    if (image.width < 1 || image.height < 1 || image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
        std::abort();
    TitleOptions options;
    options.fit = choice & 1 ? TitleFit::pad : TitleFit::crop;
    options.dither = (choice & 2) == 0;
    options.turns = 1 + (choice >> 5);
    options.black_below = (choice & 4) ? 0.0 : 0.08;
    FixedParts fixed;
    if (choice & 8) fixed.kind = FixedParts::Kind::all;
    if (choice & 16) {
        fixed.kind = FixedParts::Kind::mask;
        fixed.mask = image;
    }
    const std::vector<uint8_t> title = make_title_picture(image, options, fixed);
    if (title.size() != static_cast<size_t>(kTitlePictureBytes)) std::abort();
    for (uint8_t index : title)
        if (index >= kFirstFrameEntry && index <= kLastFrameEntry) std::abort();
    return 0;
}
