#include "tests/support/issue_fixture.h"

#include "common/issue_format/issue_encoding.h"

const std::string kReaderBanner = "■ Vorel Digest v1.0 by Kelvarn  (/? for help)\n";
const std::string kReaderHelp =
    "■ Help --\n"
    "  Parameters:\n"
    "     /-  Turns off use of interrupts\n"
    "     /?  Displays this Screen\n";

std::string make_issue_file(uint16_t number, const std::string& picture,
                            const std::array<std::string, kSectionCount>& texts) {
    IssueContent content;
    content.issue_number = number;
    content.title_picture.assign(picture.begin(), picture.end());
    content.sections = texts;
    return encode_issue(content);
}
