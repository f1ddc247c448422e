// vorel-issue build on any three texts and any title picture file. It must
// end with 0 or 1; when it succeeds, the file it wrote must pass info, unless
// build warned that a section has more lines than the reader's pool holds.
//
// Input (FuzzedDataProvider): the issue number from the end, then the three
// texts as backslash-terminated strings, the rest as the picture file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/vorel_issue_cli.h"

namespace {

void write_text(const std::string& path, const std::string& text) {
    write_bytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enter_fuzz_directory("issue-build");
    silence_vorel_issue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint16_t number = input.ConsumeIntegral<uint16_t>();
    write_text("a.txt", input.ConsumeRandomLengthString());
    write_text("n.txt", input.ConsumeRandomLengthString());
    write_text("m.txt", input.ConsumeRandomLengthString());
    const std::string picture = input.ConsumeRemainingBytesAsString();
    write_text("title.png", picture);
    std::remove("Vorel.dat");
    const int built =
        run_vorel_issue({"build", "-o", "Vorel.dat", "--number", std::to_string(number), "--title", "title.png",
                         "--article", "a.txt", "--newsletter", "n.txt", "--memberlist", "m.txt"});
    const bool too_long = vorel_issue_messages().find("more than the line pool holds") != std::string::npos;
    // A title picture with the menu's frame colours is built with a warning,
    // and info names those pixels as a problem when they lie outside the menu.
    const bool frame_colours = vorel_issue_messages().find("the menu's frames") != std::string::npos;
    int info = 0;
    if (built == 0) info = run_vorel_issue({"info", "Vorel.dat"});
    empty_vorel_issue_sink();
    if (built != 0 && built != 1) std::abort();
    // A file the tool built itself must be one the reader shows as intended,
    // but for what the build warned of.
    if (info != 0 && !too_long && !frame_colours) std::abort();
    return 0;
}
