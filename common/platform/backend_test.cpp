/*
 * Tests OptionList::parse through one helper. The helper declares a flag, a text, a number and a
 * custom option, parses a list of words, and renders the program's arguments and all four values,
 * or the error, as one line. Tables of cases then compare that line for accepted command lines and
 * for rejected ones.
 */
#include "common/platform/backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses `words` (the program's name added in front) with a flag, a text, a
// number and a custom option, and tells what came out: the program's
// arguments and the values, or the error.
std::string parse(std::vector<std::string> words) {
    // Fresh values on each call, so the cases do not affect one another.
    bool headless = false;
    // "-" and -1 show a value that no option set.
    std::string keys = "-";
    int32_t memory = -1;
    std::string fail = "-";
    OptionList list;
    list.flag("--headless", "no window", headless);
    list.text("--keys", "STEPS", "a key script", keys);
    list.number("--mem", "BYTES", 0, 655360, "free memory", memory);
    // The custom option checks its own values and writes its own error.
    list.custom("--fail", "close|alloc", "faults", [&fail](const std::string& value, std::string& error) {
        if (value != "close" && value != "alloc") {
            error = "--fail takes close or alloc, not '" + value + "'";
            return false;
        }
        fail = value;
        return true;
    });
    // parse skips argv[0], so a program name goes first.
    words.insert(words.begin(), "reader");
    std::vector<char*> argv;
    // The pointers point into `words`, which lives until this helper returns.
    for (std::string& word : words) argv.push_back(word.data());
    std::vector<std::string> program_args;
    std::string error;
    if (!list.parse(static_cast<int>(argv.size()), argv.data(), program_args, error)) return "error: " + error;
    std::string out = "args [";
    // Arguments are joined by |, so an empty one still shows as a gap.
    for (size_t i = 0; i < program_args.size(); ++i) out += (i ? "|" : "") + program_args[i];
    return out + "] headless " + std::to_string(headless) + " keys " + keys + " mem " + std::to_string(memory) +
           " fail " + fail;
}

TEST(OptionList, TakesOutTheHostOptionsAndPassesTheRestOn) {
    struct Case {
        std::vector<std::string> words;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "args [] headless 0 keys - mem -1 fail -"},
        {{"/?", "/-"}, "args [/?|/-] headless 0 keys - mem -1 fail -"},
        // --name=value and --name value, anywhere among the program's words.
        {{"--keys=Enter Esc", "/-"}, "args [/-] headless 0 keys Enter Esc mem -1 fail -"},
        {{"/-", "--keys", "Up", "x"}, "args [/-|x] headless 0 keys Up mem -1 fail -"},
        {{"--keys="}, "args [] headless 0 keys  mem -1 fail -"},
        {{"--mem", "200000", "--headless", "--fail=alloc"}, "args [] headless 1 keys - mem 200000 fail alloc"},
        {{"--mem=0"}, "args [] headless 0 keys - mem 0 fail -"},
        // A value that looks like an option is still the value.
        {{"--keys", "--headless"}, "args [] headless 0 keys --headless mem -1 fail -"},
        // Single dashes are the program's; a lone -- ends the host options.
        {{"-headless", "-"}, "args [-headless|-] headless 0 keys - mem -1 fail -"},
        {{"--headless", "--", "--mem", "5", "--", "/?"}, "args [--mem|5|--|/?] headless 1 keys - mem -1 fail -"},
        {{"--"}, "args [] headless 0 keys - mem -1 fail -"},
    };
    // PrintToString names the words of a failing case.
    for (const Case& c : cases) EXPECT_EQ(parse(c.words), c.expected) << ::testing::PrintToString(c.words);
}

TEST(OptionList, NamesWhatIsWrong) {
    struct Case {
        std::vector<std::string> words;
        const char* expected;
    };
    const Case cases[] = {
        {{"--nope"}, "error: unknown option --nope"},
        {{"--nope=1"}, "error: unknown option --nope"},
        {{"--Headless"}, "error: unknown option --Headless"},
        {{"--headless=yes"}, "error: --headless takes no value"},
        {{"--headless="}, "error: --headless takes no value"},
        {{"--keys"}, "error: --keys needs a value"},
        {{"/?", "--mem"}, "error: --mem needs a value"},
        {{"--mem", "12x"}, "error: --mem takes a whole number from 0 to 655360, not '12x'"},
        {{"--mem="}, "error: --mem takes a whole number from 0 to 655360, not ''"},
        {{"--mem=655361"}, "error: --mem takes a whole number from 0 to 655360, not '655361'"},
        {{"--mem", "-1"}, "error: --mem takes a whole number from 0 to 655360, not '-1'"},
        {{"--mem", "99999999999999999999"},
         "error: --mem takes a whole number from 0 to 655360, not '99999999999999999999'"},
        {{"--fail", "disk"}, "error: --fail takes close or alloc, not 'disk'"},
        // The first fault is the one named.
        {{"--headless=1", "--nope"}, "error: --headless takes no value"},
    };
    // Each expected line names only the first fault, since parse stops there.
    for (const Case& c : cases) EXPECT_EQ(parse(c.words), c.expected) << ::testing::PrintToString(c.words);
}

}  // namespace
