/*
 * Composes UTF-32 text to NFC through ICU. The text is converted into ICU's UnicodeString, and a
 * quick check returns the input unchanged when it is already composed. Otherwise the text is
 * normalised and converted back to UTF-32. Each ICU failure throws a runtime_error that names the
 * failing step.
 */
#include "tools/vorel-issue/text_normalisation.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <stdexcept>

std::u32string composed(std::u32string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU's NFC data: ") + u_errorName(status));
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) return std::u32string(text);
    // The status is reset because ICU calls do nothing when handed a failing status. A failed
    // quick check falls through to full normalisation.
    status = U_ZERO_ERROR;
    const icu::UnicodeString normal = nfc->normalize(source, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU's NFC normalisation: ") + u_errorName(status));
    // The output is sized in code points because composition can shorten the text: "a" + U+0301 is
    // two code points in and one out.
    std::u32string out(static_cast<size_t>(normal.countChar32()), U'\0');
    status = U_ZERO_ERROR;
    normal.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU's UTF-32: ") + u_errorName(status));
    return out;
}
