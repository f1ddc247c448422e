// Writes the JavaScript module site/page.js imports as issue-facts.js: the
// largest issue file, its sentence, and the signature, taken from the
// definitions the reader and vorel-issue use, so the page never disagrees.
#include <cstdio>
#include <string>

#include "common/issue_format/issue_format.h"
#include "common/issue_format/issue_size.h"

namespace {

// The sentence as a template literal: backquotes and backslashes escaped, the
// placeholders left for JavaScript to fill.
std::string template_literal(const std::string& text) {
    std::string out = "`";
    for (const char ch : text) {
        if (ch == '`' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "`";
}

}  // namespace

int main() {
    std::string signature;
    for (const char ch : kDataFileSignature) {
        if (!signature.empty()) signature += ", ";
        signature += std::to_string(static_cast<unsigned char>(ch));
    }
    std::printf(
        "// Made by vorel-site-facts from common/issue_format at build time: do not edit.\n"
        "export const kMaxIssueBytes = %d;\n"
        "export const kIssueHeadBytes = %d;\n"
        "export const kIssueSignature = new Uint8Array([%s]);\n"
        "\n"
        "export function groupedDigits(n) {\n"
        "  return String(n).replace(/\\B(?=(\\d{3})+(?!\\d))/g, ',');\n"
        "}\n"
        "\n"
        "// The words vorel-issue and the desktop reader use.\n"
        "export function issueTooLarge(name, bytes) {\n"
        "  const size = groupedDigits(bytes);\n"
        "  return %s;\n"
        "}\n",
        kMaxIssueFileBytes, kDataFileHeadBytes, signature.c_str(),
        template_literal(issue_too_large_text("${name}", "${size}")).c_str());
    return std::ferror(stdout) || std::fflush(stdout) != 0 ? 1 : 0;
}
