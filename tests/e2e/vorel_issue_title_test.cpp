// vorel-issue title as an author uses it: a photograph and a drawing made
// into title pictures, the issue built and opened in the reader, the preview
// GIF read back frame by frame, and inputs it must refuse.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/issue_format/issue_format.h"
#include "common/platform/types.h"
#include "host/png/png_io.h"
#include "reader/data/builtin_items.h"
#include "reader/graphics/palette_control.h"
#include "reader/graphics/unpack_picture.h"
#include "tests/support/machine_fixture.h"
#include "tools/vorel-issue/title_preview.h"

namespace {

const std::string kData = VOREL_E2E_DATA;
const std::string kPhoto = kData + "/fresh-flower.jpg";
const std::string kDrawing = kData + "/user-trash.png";

std::vector<uint8_t> unpacked(const PackedItem& item, uint16_t size) {
    std::vector<uint8_t> out(size, 0);
    unpack_picture(item.bytes, item.length, out.data(), size);
    return out;
}

std::array<uint8_t, 3> reader_colour(int entry) {
    static const std::vector<uint8_t> palette = unpacked(graphics_palette_item, 768);
    return {dac_to_8bit(palette[entry * 3]), dac_to_8bit(palette[entry * 3 + 1]), dac_to_8bit(palette[entry * 3 + 2])};
}

std::string png_chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((data.size() >> shift) & 0xFF);
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    chunk += body;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((crc >> shift) & 0xFF);
    return chunk;
}

// A small PNG file that claims `width` x `height` pixels: a well-formed head
// and a few bytes of picture data.
std::string png_claiming(uint32_t width, uint32_t height) {
    std::string header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xFF);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    return std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", header) +
           png_chunk("IDAT", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) + png_chunk("IEND", "");
}

class VorelIssueTitle : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir("vorel-title"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    ProcessResult tool(std::vector<std::string> args) {
        args.insert(args.begin(), bin_dir() + "/vorel-issue");
        return run_process(args, dir_);
    }
    size_t file_count() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++count;
        return count;
    }

    std::string dir_;
};

// Each picture becomes a 320x200 picture in the reader's palette, mostly in
// the cycling ramp; built into an issue it passes without a warning about
// its colours, and the reader opens it and shows its colours cycling.
TEST_F(VorelIssueTitle, PhotoAndDrawingBecomeTitlesTheReaderShows) {
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> options;
    } cases[] = {
        {"photo, cropped", kPhoto, {}},
        {"drawing, padded", kDrawing, {"--fit", "pad", "--turns", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"title", c.input, "-o", "title.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult made = tool(args);
        ASSERT_EQ(made.exit_code, 0) << made.err;

        IndexedImage title;
        std::string error;
        ASSERT_TRUE(read_png_indexed(dir_ + "/title.png", title, error)) << error;
        ASSERT_EQ(title.width, kScreenWidth);
        ASSERT_EQ(title.height, kScreenHeight);
        long cycling = 0;
        for (uint8_t index : title.pixels)
            if (index >= kFirstCyclingColour && index <= kLastCyclingColour) ++cycling;
        EXPECT_GT(cycling, kTitlePictureBytes / 4);
        for (int entry : {0, 1, 112, 223, 224, 255}) EXPECT_EQ(title.palette[entry], reader_colour(entry)) << entry;

        write_file(dir_ + "/a.txt", "An article\n");
        const ProcessResult built =
            tool({"build", "-o", std::string(kDataFileName), "--number", "7", "--title", "title.png", "--article",
                  "a.txt", "--newsletter", "a.txt", "--memberlist", "a.txt"});
        ASSERT_EQ(built.exit_code, 0) << built.err;
        EXPECT_EQ(built.err.find("palette"), std::string::npos) << built.err;

        const ProcessResult reader = run_process({bin_dir() + "/reader", "--headless", "--keys",
                                                  "wait:7000 dump:menu wait:300 dump:later Up Enter wait:100 Space"},
                                                 dir_);
        ASSERT_EQ(reader.exit_code, 0) << reader.err;
        RgbImage menu, later;
        ASSERT_TRUE(read_png_rgb(dir_ + "/menu.png", menu, error)) << error;
        ASSERT_TRUE(read_png_rgb(dir_ + "/later.png", later, error)) << error;
        const std::vector<uint8_t> overlay = unpacked(menu_overlay_item, kPictureBytes);
        long black_kept = 0, black_pixels = 0, ramp_lit = 0, ramp_moved = 0, ramp_pixels = 0;
        for (int i = 0; i < kPictureBytes; ++i) {
            if (overlay[i] != 0) continue;
            const uint8_t* now = &menu.rgb[i * 3];
            const bool black = now[0] == 0 && now[1] == 0 && now[2] == 0;
            if (title.pixels[i] == 0) {
                ++black_pixels;
                if (black) ++black_kept;
            } else if (title.pixels[i] <= kLastCyclingColour) {
                ++ramp_pixels;
                if (!black) ++ramp_lit;
                if (!std::equal(now, now + 3, &later.rgb[i * 3])) ++ramp_moved;
            }
        }
        EXPECT_EQ(black_kept, black_pixels);
        EXPECT_GT(ramp_lit, ramp_pixels * 9 / 10);
        EXPECT_GT(ramp_moved, ramp_pixels / 2);  // the colours cycle
    }
}

// The preview is the reader's own screen: the logo over the picture, then
// the menu, each overlay pixel in its colour, the ramp moving every frame.
TEST_F(VorelIssueTitle, PreviewGifShowsLogoThenMenuOverTheCyclingPicture) {
    const ProcessResult made = tool({"title", kPhoto, "-o", "title.png", "--preview", "preview.gif", "--number", "42"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    int code = 0;
    GifFileType* gif = DGifOpenFileName((dir_ + "/preview.gif").c_str(), &code);
    ASSERT_NE(gif, nullptr) << GifErrorString(code);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    EXPECT_EQ(gif->SWidth, kPreviewWidth);
    EXPECT_EQ(gif->SHeight, kPreviewHeight);  // 4:3, as a monitor shows mode 13h
    ASSERT_EQ(gif->ImageCount, kLogoFrames + kMenuFrames);

    const std::vector<uint8_t> logo = unpacked(title_overlay_item, kPictureBytes);
    const std::vector<uint8_t> menu = unpacked(menu_overlay_item, kPictureBytes);
    std::vector<std::vector<uint8_t>> frames;  // RGB of each frame
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage& image = gif->SavedImages[f];
        ASSERT_EQ(image.ImageDesc.Width, kPreviewWidth);
        ASSERT_EQ(image.ImageDesc.Height, kPreviewHeight);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        ASSERT_NE(map, nullptr);
        GraphicsControlBlock timing;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, f, &timing), GIF_OK);
        EXPECT_EQ(timing.DelayTime * 10, kPreviewFrameMs);
        std::vector<uint8_t> rgb;
        for (int i = 0; i < kPreviewWidth * kPreviewHeight; ++i) {
            const GifColorType& c = map->Colors[image.RasterBits[i]];
            rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
        }
        // Every overlay pixel shows its own colour (the menu frames' entries
        // follow the highlight and are left out), but for the menu's digits
        // of the issue number, at most two 5x5 glyphs.
        const std::vector<uint8_t>& overlay = f < kLogoFrames ? logo : menu;
        long wrong = 0, shown = 0;
        for (int y = 0; y < kPreviewHeight; ++y)
            for (int x = 0; x < kPreviewWidth; ++x) {
                const int row = y * kScreenHeight / kPreviewHeight;
                const uint8_t entry = overlay[pixel_offset(row + 1, x + 1)];
                if (entry == 0 || (entry >= kFirstFrameEntry && entry <= kLastFrameEntry)) continue;
                ++shown;
                const uint8_t* shown_rgb = &rgb[(y * kPreviewWidth + x) * 3];
                if (!std::equal(shown_rgb, shown_rgb + 3, reader_colour(entry).begin())) ++wrong;
            }
        EXPECT_GT(shown, 5000) << "frame " << f;
        EXPECT_LE(wrong, f < kLogoFrames ? 0 : 2 * 25) << "frame " << f;
        frames.push_back(std::move(rgb));
    }
    for (int f = kLogoFrames + 1; f < gif->ImageCount; ++f)
        EXPECT_NE(frames[f], frames[f - 1]) << "menu frame " << f << " did not move";
    // It loops: from the last frame back to the first the picture's colours
    // change no more than between any two neighbouring frames (RMS of the RGB
    // values where neither overlay lies, so that only the cycle counts).
    std::vector<bool> bare(kPreviewWidth * kPreviewHeight);
    for (int y = 0; y < kPreviewHeight; ++y)
        for (int x = 0; x < kPreviewWidth; ++x) {
            const size_t at = pixel_offset(y * kScreenHeight / kPreviewHeight + 1, x + 1);
            bare[y * kPreviewWidth + x] = logo[at] == 0 && menu[at] == 0;
        }
    auto rms = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        double sum = 0;
        long count = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!bare[i / 3]) continue;
            sum += double(a[i] - b[i]) * (a[i] - b[i]);
            ++count;
        }
        return std::sqrt(sum / count);
    };
    double largest = 0;
    for (size_t f = 1; f < frames.size(); ++f) largest = std::max(largest, rms(frames[f], frames[f - 1]));
    EXPECT_LE(rms(frames.back(), frames.front()), largest);
    DGifCloseFile(gif, &code);
}

// Every input it cannot take ends with exit code 1 and a message that says
// why, and leaves neither the picture nor the preview behind.
TEST_F(VorelIssueTitle, BadInputsAreRefusedAndWriteNothing) {
    const std::string photo = read_file(kPhoto);
    const std::string drawing = read_file(kDrawing);
    const struct {
        const char* name;
        std::string bytes;
        const char* mentions;
    } cases[] = {
        {"not an image", "Dear editor,\nplease find my picture attached.\n", "not a PNG or JPEG"},
        {"empty file", "", "empty"},
        {"huge image", png_claiming(100000, 100000), "100000x100000"},
        {"truncated PNG", drawing.substr(0, drawing.size() / 2), "PNG is damaged or cut short"},
        {"truncated JPEG", photo.substr(0, photo.size() / 2), "JPEG is damaged or cut short"},
    };
    for (const auto& c : cases) {
        write_file(dir_ + "/input", c.bytes);
        const size_t before = file_count();
        const ProcessResult result = tool({"title", "input", "-o", "title.png", "--preview", "preview.gif"});
        EXPECT_EQ(result.exit_code, 1) << c.name << "\n" << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << c.name << "\n" << result.err;
        EXPECT_EQ(file_count(), before) << c.name;
    }
    // The output is a PNG, whatever it is called: another format's name is
    // refused before anything is read or written.
    write_file(dir_ + "/photo.jpg", photo);
    for (const std::vector<std::string>& names : std::vector<std::vector<std::string>>{
             {"-o", "t.jpg"}, {"-o", "t.JPEG"}, {"-o", "t.png", "--preview", "p.png"}}) {
        std::vector<std::string> args = {"title", "photo.jpg"};
        args.insert(args.end(), names.begin(), names.end());
        const size_t before = file_count();
        const ProcessResult result = tool(args);
        EXPECT_EQ(result.exit_code, 2) << names[1] << "\n" << result.err;
        EXPECT_NE(result.err.find("names another format; this is written as a"), std::string::npos) << result.err;
        EXPECT_EQ(file_count(), before);
    }
    const ProcessResult missing = tool({"title", "missing.png", "-o", "title.png"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("missing.png"), std::string::npos) << missing.err;
}

// build given a picture it cannot take names every reason at once, and
// the command that makes one.
TEST_F(VorelIssueTitle, BuildListsEveryProblemOfAPictureAndPointsToTitle) {
    write_file(dir_ + "/a.txt", "An article\n");
    const struct {
        std::string picture;
        std::vector<std::string> mentions;
    } cases[] = {
        {kDrawing, {"- it is an RGB PNG with alpha", "- it is 256x256 pixels"}},
        {kPhoto, {"- it is a JPEG"}},
    };
    for (const auto& c : cases) {
        const ProcessResult built = tool({"build", "-o", "x.dat", "--number", "1", "--title", c.picture, "--article",
                                          "a.txt", "--newsletter", "a.txt", "--memberlist", "missing.txt"});
        EXPECT_EQ(built.exit_code, 1);
        for (const std::string& words : c.mentions)
            EXPECT_NE(built.err.find(words), std::string::npos) << words << "\n" << built.err;
        EXPECT_NE(built.err.find("'vorel-issue title PICTURE -o TITLE.png'"), std::string::npos) << built.err;
        EXPECT_NE(built.err.find("missing.txt"), std::string::npos) << built.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/x.dat"));
    }
}

// The help says what the reader's colours are and where the overlays are.
TEST_F(VorelIssueTitle, HelpExplainsTheColoursAndTheOverlays) {
    const ProcessResult help = tool({"title", "--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* words :
         {"1..223", "224..255", "docs/title-overlay.png", "docs/menu-overlay.png", "columns 78..234", "--fit", "--fixed", "--preview"})
        EXPECT_NE(help.out.find(words), std::string::npos) << words << "\n" << help.out;
}

}  // namespace
