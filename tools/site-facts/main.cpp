// Writes the JavaScript module the page imports as issue-facts.js: the
// largest issue file, its sentence, the signature, the sections' names, the
// menu's last entry, where the viewer lays out its page, the text screen's
// size and the flags of the key events the browser backend reads, taken from
// the definitions the programs, the backend and vorel-issue use, so the page
// never disagrees.
#include <cctype>
#include <cstdio>
#include <string>

#include "common/issue_format/issue_format.h"
#include "common/issue_format/issue_size.h"
#include "common/platform/types.h"
#include "host/browser/dom_keys.h"
#include "reader/data/builtin_items.h"
#include "reader/viewer/page_view.h"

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
    std::string names, titles;
    for (int s = 1; s <= kSectionCount; ++s) {
        std::string name = section_titles[s];
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        names += (s > 1 ? ", '" : "'") + name + "'";
        titles += (s > 1 ? ", '" : "'") + std::string(section_titles[s]) + "'";
    }
    std::printf(
        "// Made by vorel-site-facts from the programs' own definitions at build time: do not edit.\n"
        "export const kMaxIssueBytes = %d;\n"
        "export const kIssueHeadBytes = %d;\n"
        "export const kIssueSignature = new Uint8Array([%s]);\n"
        "// The sections as links name them and as the viewer titles them.\n"
        "export const kSectionNames = [%s];\n"
        "export const kSectionTitles = [%s];\n"
        "// The menu's last entry, after the sections'.\n"
        "export const kExitEntryTitle = '%s';\n"
        "// The text screen: its columns and rows.\n"
        "export const kTextColumns = %d;\n"
        "export const kTextRows = %d;\n"
        "// The viewer's page: its first screen row (from 1), its rows, the status row.\n"
        "export const kPageFirstRow = %d;\n"
        "export const kPageRows = %d;\n"
        "export const kStatusRow = %d;\n"
        "// Flags of a key event, as host/browser reads them (kDom* in dom_keys.h).\n"
        "export const kKeyShift = %u, kKeyCtrl = %u, kKeyAlt = %u, kKeyAltGraph = %u, kKeyNumLock = %u,\n"
        "  kKeyRepeat = %u, kKeyUp = %u;\n"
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
        kMaxIssueFileBytes, kDataFileHeadBytes, signature.c_str(), names.c_str(), titles.c_str(), kExitEntryTitle,
        kTextColumns, kTextRows, int{kFirstPageRow}, int{kPageLines}, int{kStatusRow}, kDomShift, kDomCtrl, kDomAlt,
        kDomAltGraph, kDomNumLock, kDomRepeat, kDomKeyUp, template_literal(issue_too_large_text("${name}", "${size}")).c_str());
    return std::ferror(stdout) || std::fflush(stdout) != 0 ? 1 : 0;
}
