/*
 * Reads the reader's place from text memory and turns places into lower-case names and back.
 * viewer_place requires text mode, the "Line:" label, a section title on row 1 followed by a
 * space, and the "TOP/LAST" figures. parse_place and place_name both use the section titles
 * lower-cased, so a name place_name gives for a line of 1 or more parses back to the same place.
 * kReaderScreenModel bundles these with read_menu_view for the hosts.
 */
#include "reader/screen/reader_screen.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

#include "common/issue_format/issue_format.h"
#include "reader/screen/menu_view.h"
#include "reader/viewer/page_view.h"
#include "reader/data/builtin_items.h"

namespace {

// The viewer's frame (reader/data/viewer_frame.cpp): the section title from
// column 1 of row 1, "Line:" at columns 3..7 of the status row and the
// figures from kStatusColumn, as "TOP/LAST (P%)".
constexpr int kTitleRow = 1;
constexpr int kStatusLabelColumn = 3;
constexpr std::string_view kStatusLabel = "Line:";

char cell(const Machine& machine, int column, int row) {
    return static_cast<char>(machine.text[cell_offset(column, row)]);
}

// Columns run from first_column up to, but not including, end_column.
std::string row_text(const Machine& machine, int row, int first_column, int end_column) {
    std::string text;
    for (int column = first_column; column < end_column; ++column) text += cell(machine, column, row);
    return text;
}

// Reads a decimal number at `pos`, advancing it.
bool read_number(const std::string& text, size_t& pos, int32_t& value) {
    // Fails when no digit stands at pos or when the value does not fit an int32. On "12/40 (30%)"
    // it reads 12 and leaves pos at the '/'.
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + pos) return false;
    pos = static_cast<size_t>(end - text.data());
    return true;
}

}  // namespace

std::optional<ViewerPlace> viewer_place(const Machine& machine) {
    if (machine.bios_mode != kModeText) return std::nullopt;
    // The label must fill exactly columns 3 to 7 of the status row.
    if (row_text(machine, kStatusRow, kStatusLabelColumn, kStatusLabelColumn + 5) != kStatusLabel) return std::nullopt;
    ViewerPlace place;
    // The longest title first would matter if one title began another; none does.
    for (int s = 1; s <= kSectionCount; ++s) {
        const std::string_view title = section_titles[s];
        const int end = 1 + static_cast<int>(title.size());
        // A title of n characters is compared with columns 1 to n, and column n + 1 must be a
        // space, so a title cannot match a longer word that begins with it. When several titles
        // match, the highest section number wins.
        if (row_text(machine, kTitleRow, 1, end) == title && cell(machine, end, kTitleRow) == ' ') place.section = s;
    }
    if (place.section == 0) return std::nullopt;
    // Runs from kStatusColumn through column kTextColumns inclusive.
    const std::string figures = row_text(machine, kStatusRow, kStatusColumn, kTextColumns + 1);
    size_t pos = 0;
    // A number that runs to the string's end leaves pos at size(), where operator[] gives the
    // terminating null, so the '/' test fails.
    if (!read_number(figures, pos, place.top) || figures[pos++] != '/' || !read_number(figures, pos, place.last)) {
        return std::nullopt;
    }
    // The percentage after the figures is never read or checked.
    if (place.top < 1 || place.last < place.top) return std::nullopt;
    return place;
}

std::optional<Place> parse_place(std::string_view text) {
    const size_t colon = text.find(':');
    // With no colon, npos makes name the whole text.
    const std::string_view name = text.substr(0, colon);
    Place place;
    for (int s = 1; s <= kSectionCount; ++s) {
        const std::string_view title = section_titles[s];
        if (title.size() != name.size()) continue;
        bool equal = true;
        for (size_t i = 0; i < title.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(title[i])) != name[i]) equal = false;
        if (equal) place.section = s;
    }
    if (place.section == 0) return std::nullopt;
    // Without a colon, the line keeps the value Place starts with.
    if (colon == std::string_view::npos) return place;
    const std::string_view digits = text.substr(colon + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), place.line);
    // Rejects an empty number, trailing characters and lines below 1, so "newsletter:",
    // "newsletter:4x" and "newsletter:0" all give nullopt.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || digits[0] == '+' ||
        place.line < 1) {
        return std::nullopt;
    }
    return place;
}

std::string place_name(const Place& place) {
    std::string name;
    // A section out of range leaves the name empty, so the result is just ":line".
    if (place.section >= 1 && place.section <= kSectionCount) name = section_titles[place.section];
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + ":" + std::to_string(place.line);
}

std::string section_names() {
    std::string names;
    for (int section = 1; section <= kSectionCount; ++section) {
        // Builds each name through place_name and cuts it at the colon, giving a comma-separated
        // list of the lower-case titles.
        std::string name = place_name(Place{section, 1});
        names += (section == 1 ? "" : ", ") + name.substr(0, name.find(':'));
    }
    return names;
}

const ScreenModel kReaderScreenModel{parse_place, place_name, section_names, viewer_place, read_menu_view, kPageLines};
