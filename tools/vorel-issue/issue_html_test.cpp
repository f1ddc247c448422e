// The issue's web edition: valid HTML (tidy, where it is installed), every
// line of every section under its anchor in order, every word of the
// sections in its text, and links that carry the place to the browser
// edition.
#include "tools/vorel-issue/issue_html.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/cp437/cp437.h"
#include "common/section_layout/section_layout.h"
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
    // A 320x200 picture of colour 5 throughout.
    content.title_picture.assign(64000, 5);
    std::string every;
    // Bytes 1..255 without 7, 8, 10 and 13 make 251 bytes: four CR LF lines of 64, 64, 64 and 59.
    for (int b = 1; b < 256; ++b)
        if (b != 7 && b != 8 && b != 10 && b != 13) every += static_cast<char>(b);
    for (size_t i = 0; i < every.size(); i += 64) content.sections[0] += every.substr(i, 64) + "\r\n";
    for (int line = 1; line <= 130; ++line)
        content.sections[1] += "Line " + std::to_string(line) + ": <b> & &lt; \"quoted\" 'x' </b>\r\n";
    // One line ends in LF alone, one in CR LF, and the last holds a bare CR followed by X.
    content.sections[2] = "ab\nxy\r\nabc\rX";
    return content;
}

std::string unescaped(std::string text) {
    // "&amp;" is replaced last so that "&amp;lt;" yields "&lt;" and not "<". The search resumes
    // one byte after each replacement.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, c] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), c);
    return text;
}

// The words of a text, without the drawing characters that are no words.
std::vector<std::string> words(std::string_view utf8) {
    std::vector<std::string> out;
    std::string word;
    size_t pos = 0;
    while (pos <= utf8.size()) {
        // At the end, one extra space is fed in to flush the last word; pos then passes size and
        // ends the loop. A position that cannot be decoded separates words.
        const std::optional<char32_t> c = pos < utf8.size() ? next_utf8(utf8, pos) : (++pos, std::optional<char32_t>(' '));
        if (!c || *c == ' ' || *c == '\n' || *c == '\t') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else if (!(*c >= 0x2500 && *c <= 0x259F)) {
            append_utf8(word, *c);
        }
    }
    return out;
}

// The text of one section's document in the page, tags taken out.
std::string document_text(const std::string& html, const std::string& name) {
    // Finds the section's heading, then the first document after it, up to the end of that
    // section.
    const size_t title = html.find("<h2 id=\"" + name + "-title\">");
    const size_t start = html.find("<div class=\"doc\">", title);
    const size_t end = html.find("</section>", start);
    const std::string doc = html.substr(start, end - start);
    std::string text;
    bool in_tag = false;
    for (size_t i = 0; i < doc.size(); ++i) {
        if (doc[i] == '<') {
            in_tag = true;
            // A <br> becomes a blank so that words on either side of it do not join.
            if (doc.compare(i, 3, "<br") == 0) text += ' ';
        } else if (doc[i] == '>') {
            in_tag = false;
        } else if (!in_tag) {
            text += doc[i];
        }
    }
    return unescaped(text);
}

// The expected text comes straight from the section's bytes through CP437, one line end per
// laid-out line.
std::string section_text(std::string_view bytes) {
    std::string text;
    for (const LaidOutLine& line : lay_out_section_lines(bytes)) {
        for (const uint8_t b : line) append_utf8(text, cp437_to_unicode(b));
        text += '\n';
    }
    return text;
}

TEST(IssueHtml, EveryLineUnderItsAnchorAndEveryWordInItsText) {
    const IssueContent content = crafted_issue();
    const std::string file = encode_issue(content);
    const IssueReport report = examine_issue(file);
    HtmlEdition edition;
    edition.issue_file_name = "Vorel.dat";
    edition.site = "https://example.org/vorel/";
    const std::string html = issue_html(report, edition);

    std::vector<std::string> anchors;
    // Captures the id of every element whose class starts with "line", in page order.
    const std::regex id("class=\"line[^\"]*\" id=\"([a-z]+(:[0-9]+)?)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
        anchors.push_back((*it)[1]);
    std::vector<std::string> expected;
    // 5, 131 and 3: one anchor per laid-out line. For the article and newsletter this is one more
    // than the lines ended by CR LF, for the empty line after the last one.
    const std::pair<const char*, int> sections[] = {{"article", 5}, {"newsletter", 131}, {"memberlist", 3}};
    for (const auto& [name, lines] : sections)
        for (int line = 1; line <= lines; ++line)
            expected.push_back(line == 1 ? name : std::string(name) + ":" + std::to_string(line));
    EXPECT_EQ(anchors, expected);

    const char* const names[] = {"article", "newsletter", "memberlist"};
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(words(document_text(html, names[s])), words(section_text(content.sections[s]))) << names[s];
    EXPECT_NE(html.find("<title>Vorel Digest, issue #42</title>"), std::string::npos);
}

TEST(IssueHtml, LinksCarryThePlaceToTheBrowserEdition) {
    const std::string file = encode_issue(crafted_issue());
    HtmlEdition edition;
    // The blanks and the ampersand must come out URL-encoded in every link.
    edition.issue_file_name = "Issue 12 & more.dat";
    edition.site = "https://example.org/vorel/";
    const std::string html = issue_html(examine_issue(file), edition);
    const std::string address = "https://example.org/vorel/?issue=Issue%2012%20%26%20more.dat";
    EXPECT_NE(html.find("data-edition=\"" + address + "\" href=\"" + address + "#article\""), std::string::npos);
    EXPECT_NE(html.find("href=\"" + address + "#newsletter\""), std::string::npos);
    // No link may carry its place twice.
    EXPECT_EQ(html.find("##"), std::string::npos);
}

TEST(IssueHtml, TakesOnlyWebAddressesForTheSite) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/vorel/", true}, {"http://example.org/", true}, {"HTTPS://example.org/", true},
        {"../", true},  {"./", true}, {"site/index.html", true}, {"/vorel/", true},
        {"javascript:alert(1)", false}, {"data:text/html,x", false}, {"file:///tmp/", false},
        {"https://example.org/?x=1", false}, {"../#top", false}, {"a b/", false}, {"\"/", false},
    };
    // A refusal must come with a problem, and an acceptance with none.
    for (const auto& [site, ok] : cases) {
        std::string problem;
        EXPECT_EQ(acceptable_site(site, problem), ok) << site;
        EXPECT_EQ(problem.empty(), ok) << site;
    }
}

TEST(IssueHtml, IsValidHtml) {
    const ProcessResult which = run_process({"/bin/sh", "-c", "command -v tidy"}, ".");
    // The test is skipped, not failed, when tidy is not on the PATH.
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
