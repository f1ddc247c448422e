// Makes a folder of issue files for measuring archives: `count` issues of
// varied text (words of a made-up language in a Zipf distribution, lines
// of varied length in paragraphs, three sections of varied size) and a
// title picture of its own each, all from `seed`: the same arguments give
// the same bytes on every machine.
// Usage: vorel-generate-archive FOLDER COUNT [SEED]
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/issue_format/issue_encoding.h"
#include "tools/files/file_io.h"

namespace {

// xorshift64*: small, and the same everywhere (the standard library's
// distributions are not).
struct Random {
    // The generator's whole state; every draw below changes it, so the order of draws fixes the
    // output.
    uint64_t state;
    uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ull;
    }
    // The remainder gives a value in [0, n); n must not be zero.
    uint32_t below(uint32_t n) { return static_cast<uint32_t>(next() % n); }
    // The top 53 bits of a draw, divided by 2 to the 53rd, give a double in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
};

constexpr int kVocabulary = 20000;

std::vector<std::string> make_vocabulary(Random& random) {
    static const char* const syllables[] = {"ka", "lo", "ve", "ri", "tan", "mo", "su", "del", "an", "or",
                                            "pi", "gre", "hu", "za", "nel", "bo", "ti", "ser", "qua", "mi",
                                            "do", "ra", "fen", "ul", "e", "is", "vor", "el", "dig", "est"};
    std::vector<std::string> words;
    for (int i = 0; i < kVocabulary; ++i) {
        std::string word;
        // Syllable count by rank: the first 100 words take 1 or 2, ranks up to 1999 take 2 or 3,
        // and the rest take 2 to 4, so the words Zipf draws most often are the shortest. Words may
        // repeat.
        const int parts = 1 + (i < 100 ? 0 : 1) + static_cast<int>(random.below(i < 2000 ? 2 : 3));
        for (int p = 0; p < parts; ++p) word += syllables[random.below(std::size(syllables))];
        words.push_back(word);
    }
    return words;
}

// A word's rank in a Zipf distribution (s = 1) over the vocabulary.
struct Zipf {
    std::vector<double> cumulative;
    Zipf() {
        double sum = 0;
        // cumulative[i] ends up as the share of ranks 0..i: the sum of 1/k up to k = i + 1,
        // divided by the full sum, so the last entry is 1 up to rounding.
        for (int i = 1; i <= kVocabulary; ++i) cumulative.push_back(sum += 1.0 / i);
        for (double& c : cumulative) c /= sum;
    }
    int draw(Random& random) const {
        const double u = random.unit();
        // Binary search for the first rank whose cumulative share reaches u; a u above every entry
        // still ends at the last rank.
        size_t low = 0, high = cumulative.size() - 1;
        while (low < high) {
            const size_t mid = (low + high) / 2;
            if (cumulative[mid] < u) low = mid + 1;
            else high = mid;
        }
        return static_cast<int>(low);
    }
};

std::string section_text(Random& random, const Zipf& zipf, const std::vector<std::string>& words, int lines) {
    std::string text;
    int in_paragraph = 0;
    for (int l = 0; l < lines; ++l) {
        // After three or more lines, a paragraph ends with a chance of one in six; the blank line
        // counts as one of `lines`.
        if (in_paragraph > 2 && random.below(6) == 0) {
            text += "\r\n";
            in_paragraph = 0;
            continue;
        }
        // Widths of 30 to 77 columns.
        const size_t width = 30 + random.below(48);
        std::string line;
        while (true) {
            std::string word = words[zipf.draw(random)];
            // The first word of a paragraph is capitalised; every syllable starts with a lowercase
            // letter, so the shift from 'a' to 'A' applies.
            if (line.empty() && in_paragraph == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
            // A word that would not fit ends the line and is dropped, though its draw still
            // advances the generator; a line stays within `width` plus one punctuation mark.
            if (line.size() + word.size() + 1 > width) break;
            line += (line.empty() ? "" : " ") + word;
            if (random.below(12) == 0) line += random.below(2) ? "," : ".";
        }
        text += line + "\r\n";
        ++in_paragraph;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT [SEED]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    // Without SEED the state starts at 1; SEED 0 gives 0 * k + 1 = 1 as well, so it makes the same
    // files.
    Random random{argc > 3 ? std::strtoull(argv[3], nullptr, 10) * 2654435761ull + 1 : 1};
    // An existing folder is kept; the result is not checked here.
    mkdir(folder.c_str(), 0777);
    // Drawn first and from the same generator, so the vocabulary also depends on the seed.
    const std::vector<std::string> words = make_vocabulary(random);
    const Zipf zipf;
    for (long n = 1; n <= count; ++n) {
        IssueContent issue;
        // Issue numbers run from 1; above 65535 they wrap in the 16-bit field.
        issue.issue_number = static_cast<uint16_t>(n);
        issue.title_picture.resize(64000);
        // Each picture is diagonal stripes with slopes a and b in 1..7 and a phase below 223.
        // Colours stay within 1..223; for a = b = 1 and phase 0, pixel (0, 0) gets 1 and pixel (4,
        // 0) gets 2.
        const uint32_t a = 1 + random.below(7), b = 1 + random.below(7), phase = random.below(223);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                issue.title_picture[y * 320 + x] = static_cast<uint8_t>(1 + (x * a + y * b + phase) / 4 % 223);
        // Line counts of 40..119, 20..79 and 10..39 for the three sections.
        const int sizes[3] = {40 + static_cast<int>(random.below(80)), 20 + static_cast<int>(random.below(60)),
                              10 + static_cast<int>(random.below(30))};
        for (int s = 0; s < kSectionCount; ++s) issue.sections[s] = section_text(random, zipf, words, sizes[s]);
        char name[32];
        // Issue 7 becomes issue-00007.dat in FOLDER.
        std::snprintf(name, sizeof name, "/issue-%05ld.dat", n);
        std::string error;
        // A failed write stops the run with exit code 1; files written before it are not removed.
        if (!write_file_atomically(folder + name, encode_issue(issue), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
