/*
 * Writes an issue holding the title picture into a fresh temporary folder, runs the reader there
 * headless with a key script that dumps its screens, reads those dumps back and widens each to
 * 4:3, and writes them as a looping GIF. key_script and capture_title_preview must agree on frame
 * names and count, f000 onward for kLogoFrames + kMenuFrames frames. The folder is watched by a
 * TempFolderGuard from its making until its removal, and the running reader is registered with
 * that guard while it runs. write_preview_gif takes the frames that capture_title_preview filled.
 */
#include "tools/vorel-issue/title_preview.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "common/issue_format/issue_format.h"
#include "tools/files/file_io.h"
#include "tools/files/temp_cleanup.h"
#include "tools/vorel-issue/issue_file.h"

namespace {

// The reader's opening fades the picture in over its first second; the
// logo frames start once it is fully bright, midway between two timer
// ticks, so that every frame is two ticks after the one before.
constexpr int kFirstFrameMs = 1230;

// The reader: beside this program in the build (bin/reader), in the games
// folder where both are installed (vorel-reader).
std::string reader_path() {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Without the link the bare name is returned; the access check in capture_title_preview then
    // tests it against the current folder.
    if (failed) return "reader";
    const std::filesystem::path here = self.parent_path();
    for (const std::filesystem::path& candidate :
         {here / "reader", (here / VOREL_INSTALLED_READER_DIR / "vorel-reader").lexically_normal()}) {
        if (std::filesystem::exists(candidate, failed)) return candidate.string();
    }
    // When no candidate exists, the path beside this program is still returned so that the
    // caller's error names where the reader was looked for.
    return (here / "reader").string();
}

// Frames are named relative to the reader's current folder, the temporary
// one: the key script separates its words by blanks, and a folder's path
// may hold any character.
std::string frame_name(int index) {
    char name[16];
    // Index 5 gives "f005"; capture_title_preview reads each one back as this name plus ".png".
    std::snprintf(name, sizeof name, "f%03d", index);
    return name;
}

// TMPDIR when it names a folder that can be written, else /tmp; a TMPDIR
// that cannot be used is said in one line.
std::string temp_folder() {
    const char* chosen = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back silently; only a set one that fails a check below is
    // warned about.
    if (chosen == nullptr || *chosen == 0) return "/tmp";
    struct stat status {};
    std::string why;
    if (stat(chosen, &status) != 0)
        why = std::strerror(errno);
    else if (!S_ISDIR(status.st_mode))
        why = "not a folder";
    else if (access(chosen, W_OK | X_OK) != 0)
        why = std::strerror(errno);
    if (why.empty()) return chosen;
    std::fprintf(stderr, "vorel-issue: warning: TMPDIR=%s cannot be used (%s); using /tmp\n", chosen, why.c_str());
    return "/tmp";
}

// Logo frames, a key that ends the opening, menu frames, then the menu's
// last entry and a key that cuts the closing short.
std::string key_script() {
    // Logo frames are dumped before each wait, so they fall at 1230, 1340, 1450 ms and on; menu
    // frames wait first, so each one is dumped a full frame after the key or dump before it.
    std::string script = "wait:" + std::to_string(kFirstFrameMs);
    // One index runs across both loops, so with 16 logo frames the menu's dumps go on from f016.
    int index = 0;
    for (int i = 0; i < kLogoFrames; ++i, ++index)
        script += " dump:" + frame_name(index) + " wait:" + std::to_string(kPreviewFrameMs);
    script += " Space";
    for (int i = 0; i < kMenuFrames; ++i, ++index)
        script += " wait:" + std::to_string(kPreviewFrameMs) + " dump:" + frame_name(index);
    return script + " Up Enter wait:100 Space";
}

int run_reader(const std::string& reader, const std::string& dir, const std::string& script, TempFolderGuard& guard) {
    pid_t pid;
    {
        SignalsHeld held;
        pid = fork();
        // The fork and the child's forgetting of the temporary-folder cleanup both happen while
        // signals are held.
        if (pid == 0) forget_temp_cleanup_in_child();
    }
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        // The child moves into the temporary folder so that the key script's relative frame names
        // land there; exit code 127 marks a child that could not start the reader.
        if (null < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(reader.c_str(), reader.c_str(), "--headless", "--keys", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    guard.watch_child(pid);
    int status = 0;
    pid_t ended;
    // Waiting is retried when a signal interrupts it, and the guard stops watching the child only
    // once it has ended.
    while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    guard.watch_child(0);
    if (ended != pid) return -1;
    // A reader killed by a signal reports 128 plus the signal's number; fork or wait failures give
    // -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 320x200 rows widened to 240 as a 4:3 monitor shows them.
RgbImage to_four_by_three(const RgbImage& screen) {
    RgbImage out;
    out.width = kPreviewWidth;
    out.height = kPreviewHeight;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        // Row y takes source row y*200/240, so 240 rows come from 200 by doubling one row in five:
        // rows 0..5 read 0,0,1,2,3,4. Each row copies 320 pixels, so the screen must be at least
        // that wide.
        const int from = y * screen.height / out.height;
        std::copy_n(&screen.rgb[static_cast<size_t>(from) * screen.width * 3], out.width * 3,
                    &out.rgb[static_cast<size_t>(y) * out.width * 3]);
    }
    return out;
}

// giflib's output function: the bytes go to the stream in UserData.
int write_to_stream(GifFileType* gif, const GifByteType* bytes, int count) {
    // The count actually written goes back to giflib, so a short write reaches it as a failure.
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(count), static_cast<std::FILE*>(gif->UserData)));
}

}  // namespace

bool capture_title_preview(const std::vector<uint8_t>& title, uint16_t number, std::vector<RgbImage>& frames,
                           std::string& error) {
    const std::string reader = reader_path();
    if (access(reader.c_str(), X_OK) != 0) {
        error = "the preview runs the reader, which is not beside vorel-issue (" + reader + ")";
        return false;
    }
    const std::string parent = temp_folder();
    std::string dir = parent + "/vorel-title-XXXXXX";
    std::optional<TempFolderGuard> guard;
    {
        SignalsHeld held;
        // The folder and its guard come into being together while signals are held; on failure
        // errno from mkdtemp feeds the message below.
        if (mkdtemp(dir.data()) != nullptr) guard.emplace(dir);
    }
    if (!guard) {
        error = "cannot make a temporary folder for the preview in " + parent + ": " + std::strerror(errno);
        return false;
    }
    IssueContent content;
    content.issue_number = number;
    content.title_picture = title;
    // Every section gets the same short text, giving the reader a menu to show.
    for (std::string& text : content.sections) text = "Preview\r\n";
    bool ok = write_file_atomically(dir + "/" + std::string(kDataFileName), encode_issue(content), error);
    if (ok) {
        const int code = run_reader(reader, dir, key_script(), *guard);
        if (code != 0) {
            error = "the reader, run for the preview, ended with code " + std::to_string(code);
            ok = false;
        }
    }
    // Frames are cleared even on failure, and reading stops at the first PNG that cannot be read,
    // so a failed capture may leave only the frames read before it.
    frames.clear();
    for (int index = 0; ok && index < kLogoFrames + kMenuFrames; ++index) {
        RgbImage screen;
        ok = read_png_rgb(dir + "/" + frame_name(index) + ".png", screen, error);
        if (ok) frames.push_back(to_four_by_three(screen));
    }
    std::error_code ignored;
    // The folder is removed on every path once it exists, whatever the outcome.
    std::filesystem::remove_all(dir, ignored);
    return ok;
}

bool write_preview_gif_to(std::FILE* out, const std::string& path, const std::vector<RgbImage>& frames,
                          std::string& write_error) {
    int code = 0;
    GifFileType* gif = EGifOpen(out, write_to_stream, &code);
    auto gif_failed = [&](int why) {
        write_error = "cannot write " + path + ": " + GifErrorString(why);
        return false;
    };
    if (gif == nullptr) return gif_failed(code);
    // The GIF89 version is needed for the loop and timing extensions written below.
    EGifSetGifVersion(gif, true);
    // There is no global colour map: each frame carries its own.
    bool ok = EGifPutScreenDesc(gif, kPreviewWidth, kPreviewHeight, 8, 0, nullptr) == GIF_OK;
    // Loop for ever (the application extension browsers know).
    static const char kLoopName[] = "NETSCAPE2.0";
    // Sub-block 1 with a loop count of 0, little-endian, which means loop for ever.
    GifByteType loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kLoopName) == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
    for (const RgbImage& frame : frames) {
        if (!ok) break;
        // The frame's colours become its own colour map.
        std::map<uint32_t, int> index_of;
        std::vector<GifColorType> colours;
        std::vector<GifPixelType> pixels(static_cast<size_t>(frame.width) * frame.height);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint8_t* rgb = &frame.rgb[i * 3];
            const uint32_t key = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
            // Colours get indices in the order they first appear in the frame.
            auto [at, added] = index_of.emplace(key, static_cast<int>(colours.size()));
            if (added) {
                if (colours.size() == 256) {
                    write_error = "a preview frame has more than 256 colours";
                    EGifCloseFile(gif, &code);
                    return false;
                }
                colours.push_back({rgb[0], rgb[1], rgb[2]});
            }
            pixels[i] = static_cast<GifPixelType>(at->second);
        }
        // The map is padded to 256 entries, a power of two as giflib's colour maps require.
        colours.resize(256, GifColorType{0, 0, 0});
        GraphicsControlBlock timing{};
        timing.DisposalMode = DISPOSAL_UNSPECIFIED;
        // GIF delays are in hundredths of a second: 110 ms gives 11.
        timing.DelayTime = kPreviewFrameMs / 10;
        timing.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&timing, extension);
        ColorMapObject* map = GifMakeMapObject(256, colours.data());
        ok = map != nullptr &&
             EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, map) == GIF_OK;
        for (int y = 0; ok && y < frame.height; ++y)
            ok = EGifPutLine(gif, &pixels[static_cast<size_t>(y) * frame.width], frame.width) == GIF_OK;
        GifFreeMapObject(map);
    }
    // The error is read before closing, which frees the handle; a failed close is reported ahead
    // of any earlier failure.
    const int last_error = gif->Error;
    if (EGifCloseFile(gif, &code) != GIF_OK) return gif_failed(code);
    if (!ok) return gif_failed(last_error);
    return true;
}

bool write_preview_gif(const std::string& path, const std::vector<RgbImage>& frames, std::string& error) {
    return write_atomically_with(
        path,
        [&](std::FILE* out, std::string& write_error) { return write_preview_gif_to(out, path, frames, write_error); },
        error);
}
