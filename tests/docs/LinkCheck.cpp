// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the relative links and pictures of the project's Markdown pages: every target must be a
// file or folder that exists, and a #fragment into a Markdown page must name one of its headings.
//
//   docs_link_check PATH...
//
// A PATH that is a folder stands for the .md files directly in it. Links to another site
// (anything with a scheme, such as https: or mailto:) are left alone, and so is whatever stands
// in code (fenced blocks and `spans`). Each broken link is said with its page and line; the run
// fails when there is one, or when no page was found at all.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsFence(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    return first != std::string::npos && first <= 3 && (line.compare(first, 3, "```") == 0 || line.compare(first, 3, "~~~") == 0);
}

// The line with its code spans blanked out, so that `[a](b)` written as code is no link.
std::string WithoutCode(const std::string& line) {
    std::string out = line;
    std::size_t at = 0;
    while ((at = out.find('`', at)) != std::string::npos) {
        std::size_t ticks = 1;
        while (at + ticks < out.size() && out[at + ticks] == '`') ++ticks;
        const std::size_t close = out.find(std::string(ticks, '`'), at + ticks);
        if (close == std::string::npos) break;
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(close + ticks), ' ');
        at = close + ticks;
    }
    return out;
}

// A heading's anchor as the common Markdown renderers make it: lower case, spaces to hyphens,
// other punctuation dropped (letters beyond ASCII stay).
std::string Anchor(const std::string& heading) {
    std::string out;
    for (const char ch : heading) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || std::isalnum(c) || c == '-' || c == '_') out += static_cast<char>(std::tolower(c));
        else if (c == ' ') out += '-';
    }
    return out;
}

std::set<std::string> AnchorsOf(const fs::path& page) {
    std::set<std::string> anchors;
    std::map<std::string, int> seen;
    bool inCode = false;
    static const std::regex heading(R"(^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$)");
    for (const auto& line : ReadLines(page)) {
        if (IsFence(line)) inCode = !inCode;
        std::smatch m;
        if (inCode || !std::regex_match(line, m, heading)) continue;
        std::string anchor = Anchor(m[1].str());
        const int n = seen[anchor]++;
        if (n > 0) anchor += "-" + std::to_string(n);
        anchors.insert(anchor);
    }
    return anchors;
}

bool HasScheme(const std::string& target) {
    static const std::regex scheme(R"(^[A-Za-z][A-Za-z0-9+.-]*:.*)");
    return std::regex_match(target, scheme);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> pages;
    for (int i = 1; i < argc; ++i) {
        const fs::path path = argv[i];
        if (fs::is_directory(path)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(path))
                if (entry.is_regular_file() && entry.path().extension() == ".md") found.push_back(entry.path());
            std::sort(found.begin(), found.end());
            pages.insert(pages.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(path)) {
            pages.push_back(path);
        } else {
            std::fprintf(stderr, "no such page or folder: %s\n", path.string().c_str());
            return 1;
        }
    }
    if (pages.empty()) {
        std::fprintf(stderr, "no Markdown pages to check\n");
        return 1;
    }

    // [text](target "title"), ![alt](target) and <img src="target">.
    static const std::regex link(R"(\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\))");
    static const std::regex image(R"(<img\b[^>]*\ssrc\s*=\s*["']([^"']+)["'])", std::regex::icase);
    int broken = 0;
    int checked = 0;
    for (const auto& page : pages) {
        const auto lines = ReadLines(page);
        bool inCode = false;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            if (IsFence(lines[n])) {
                inCode = !inCode;
                continue;
            }
            if (inCode) continue;
            const std::string text = WithoutCode(lines[n]);
            std::vector<std::string> targets;
            for (const auto* pattern : {&link, &image})
                for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
                    targets.push_back((*it)[1].str());
            for (const auto& target : targets) {
                if (HasScheme(target)) continue;
                ++checked;
                const auto hash = target.find('#');
                const std::string file = target.substr(0, hash);
                const std::string fragment = hash == std::string::npos ? "" : target.substr(hash + 1);
                const fs::path resolved = file.empty() ? page : page.parent_path() / file;
                std::string why;
                if (!file.empty() && file.front() == '/') why = "is not relative";
                else if (!fs::exists(resolved)) why = "names no file";
                else if (!fragment.empty() && resolved.extension() == ".md" && !AnchorsOf(resolved).count(fragment))
                    why = "names no heading of " + resolved.lexically_normal().string();
                if (why.empty()) continue;
                ++broken;
                std::printf("%s:%zu: %s %s\n", page.string().c_str(), n + 1, target.c_str(), why.c_str());
            }
        }
    }
    std::printf("%zu pages, %d relative links and pictures, %d broken\n", pages.size(), checked, broken);
    return broken == 0 ? 0 : 1;
}
