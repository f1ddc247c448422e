/*
 * Finds a character's nearest form with ICU by trying two transliterators in turn: first a
 * rule-based one that turns the double-acute letters into diaeresis ones, then Latin-ASCII. The
 * first one that changes the character supplies the form, and a character that neither changes has
 * none. Results, absent ones included, are kept in a memo that stops growing at 4096 entries.
 */
#include "tools/vorel-issue/transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

// With rules, a transliterator is built from them under the given id; without, the id names one of
// ICU's own. Any failure throws, and since nearest_form calls this from static initializers, its
// first call throws too.
std::unique_ptr<icu::Transliterator> make(const char* id, const char16_t* rules) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::Transliterator> made(
        rules ? icu::Transliterator::createFromRules(id, icu::UnicodeString(rules), UTRANS_FORWARD, where, status)
              : icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !made)
        throw std::runtime_error(std::string("ICU's transliterator ") + id + ": " + u_errorName(status));
    return made;
}

std::string transliterated(icu::Transliterator& transliterator, char32_t c) {
    // The single code point becomes a one-character string, which is transliterated in place and
    // returned as UTF-8.
    icu::UnicodeString text(static_cast<UChar32>(c));
    transliterator.transliterate(text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::optional<std::string> nearest_form(char32_t c) {
    static const std::unique_ptr<icu::Transliterator> double_acute =
        make("vorel-double-acute", u"ő > ö; Ő > Ö; ű > ü; Ű > Ü;");
    static const std::unique_ptr<icu::Transliterator> latin_ascii = make("Latin-ASCII", nullptr);
    static std::map<char32_t, std::optional<std::string>> known;
    if (const auto found = known.find(c); found != known.end()) return found->second;

    std::string original;
    icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(original);
    std::optional<std::string> form;
    // The order matters: "ő" becomes "ö" in the first step and is kept as it is, never reaching
    // Latin-ASCII, which would turn it into "o". "ř" passes the first step unchanged and becomes
    // "r" in the second.
    for (icu::Transliterator* step : {double_acute.get(), latin_ascii.get()}) {
        const std::string changed = transliterated(*step, c);
        if (changed != original) {
            form = changed;
            break;
        }
    }
    // Many distinct characters (a text in Chinese) would grow the memo
    // without bound; it only saves time on the letters a text repeats.
    if (known.size() < 4096) known.emplace(c, form);
    return form;
}
