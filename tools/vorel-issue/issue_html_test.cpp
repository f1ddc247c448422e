// The issue's web edition: valid HTML (tidy, where it is installed), every
// line of every section under its anchor, and its text back in code page 437
// byte for byte.
#include "tools/vorel-issue/issue_html.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "common/cp437/cp437.h"
#include "tests/support/machine_fixture.h"

namespace {

// Every byte the reader shows as a character (all but 0, 7, 8, 10 and 13),
// 64 to a line, CR LF line ends, in the article; the markup's own
// characters in the newsletter, which runs to 130 lines; a line feed
// without a carriage return and an overwriting carriage return in the
// memberlist.
IssueContent crafted_issue() {
    IssueContent content;
    content.issue_number = 42;
    content.title_picture.assign(64000, 5);
    std::string every;
    for (int b = 1; b < 256; ++b)
        if (b != 7 && b != 8 && b != 10 && b != 13) every += static_cast<char>(b);
    for (size_t i = 0; i < every.size(); i += 64) content.sections[0] += every.substr(i, 64) + "\r\n";
    for (int line = 1; line <= 130; ++line)
        content.sections[1] += "Line " + std::to_string(line) + ": <b> & &lt; \"quoted\" 'x' </b>\r\n";
    content.sections[2] = "ab\nxy\r\nabc\rX";
    return content;
}

std::string unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, c] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), c);
    return text;
}

// The page's lines by anchor, back in code page 437.
std::map<std::string, std::string> lines_by_anchor(const std::string& html) {
    std::map<std::string, std::string> lines;
    const std::regex span("<span id=\"([a-z]+(:[0-9]+)?)\">([^<]*)</span>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), span); it != std::sregex_iterator(); ++it) {
        const std::string text = unescaped((*it)[3]);
        std::string pc;
        for (size_t pos = 0; pos < text.size();) {
            const std::optional<char32_t> c = next_utf8(text, pos);
            const std::optional<uint8_t> b = c ? unicode_to_cp437(*c) : std::nullopt;
            pc += b ? static_cast<char>(*b) : '?';
        }
        lines[(*it)[1]] = pc;
    }
    return lines;
}

TEST(IssueHtml, EveryLineUnderItsAnchorAndBackByteForByte) {
    const IssueContent content = crafted_issue();
    const std::string file = encode_issue(content);
    const IssueReport report = examine_issue(file);
    HtmlEdition edition;
    edition.issue_file_name = "Vorel.dat";
    edition.site = "https://example.org/vorel/";
    const std::string html = issue_html(report, edition);
    const std::map<std::string, std::string> lines = lines_by_anchor(html);

    // The article: its lines joined with CR LF are the section itself.
    std::string article;
    for (int line = 1; line <= 4; ++line)
        article += lines.at(line == 1 ? "article" : "article:" + std::to_string(line)) + "\r\n";
    EXPECT_EQ(article, content.sections[0]);
    EXPECT_EQ(lines.at("article:5"), "");  // the empty line after the last line end
    for (int line = 1; line <= 130; ++line) {
        const std::string anchor = line == 1 ? "newsletter" : "newsletter:" + std::to_string(line);
        ASSERT_TRUE(lines.count(anchor)) << anchor;
        EXPECT_EQ(lines.at(anchor) + "\r\n", "Line " + std::to_string(line) + ": <b> & &lt; \"quoted\" 'x' </b>\r\n");
    }
    // As the viewer shows them: x and y under the blanks the line feed left,
    // X over the a.
    EXPECT_EQ(lines.at("memberlist"), "ab");
    EXPECT_EQ(lines.at("memberlist:2"), "  xy");
    EXPECT_EQ(lines.at("memberlist:3"), "Xbc");
    EXPECT_EQ(lines.size(), 5u + 131u + 3u);

    EXPECT_NE(html.find("href=\"https://example.org/vorel/?issue=Vorel.dat#newsletter\""), std::string::npos);
    EXPECT_NE(html.find("<title>Vorel Digest, issue #42</title>"), std::string::npos);
}

TEST(IssueHtml, IsValidHtml) {
    const ProcessResult which = run_process({"/bin/sh", "-c", "command -v tidy"}, ".");
    if (which.exit_code != 0) GTEST_SKIP() << "tidy is needed";
    const std::string dir = make_temp_dir("issue-html");
    HtmlEdition edition;
    edition.issue_file_name = "Vorel.dat";
    const std::string file = encode_issue(crafted_issue());
    write_file(dir + "/index.html", issue_html(examine_issue(file), edition));
    // Exit code 0: neither errors nor warnings.
    const ProcessResult tidy = run_process({"/usr/bin/env", "tidy", "-errors", "-quiet", "index.html"}, dir);
    EXPECT_EQ(tidy.exit_code, 0) << tidy.err << tidy.out;
}

}  // namespace
