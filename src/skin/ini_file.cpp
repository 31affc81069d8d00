/*
 * Parses INI text line by line into a map from section names to key maps. Lookups return pointers
 * into those maps, which stay valid as long as the IniFile does.
 */
#include "skin/ini_file.h"

namespace skin {
namespace {

// Only spaces and tabs are blanks; line breaks were split off already.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  IniFile ini;
  Keys* current = nullptr;
  while (!text.empty()) {
    // A line ends at CR LF, a lone CR or a lone LF, so "a\r\nb\rc" gives the lines a, b and c.
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    if (text.starts_with("\r\n"))
      text.remove_prefix(2);
    else if (!text.empty())
      text.remove_prefix(1);

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string_view name = Trim(line.substr(1, line.size() - 2));
      // A repeated section reuses the existing key map, so the keys of both merge, and try_emplace
      // keeps each key's first value.
      current = &ini.sections_.try_emplace(std::string(name)).first->second;
      continue;
    }
    const std::size_t equals = line.find('=');
    // The split is at the first '=', so a value may itself contain '='.
    if (!current || equals == std::string_view::npos) continue;
    current->try_emplace(std::string(Trim(line.substr(0, equals))),
                         std::string(Trim(line.substr(equals + 1))));
  }
  return ini;
}

const IniFile::Keys* IniFile::Section(std::string_view section) const {
  const auto it = sections_.find(section);
  return it == sections_.end() ? nullptr : &it->second;
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
  const Keys* keys = Section(section);
  if (!keys) return nullptr;
  const auto it = keys->find(key);
  return it == keys->end() ? nullptr : &it->second;
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const auto& [name, keys] : sections_) names.push_back(name);
  return names;
}

}  // namespace skin
