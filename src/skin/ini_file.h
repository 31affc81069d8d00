// The skin options (Options.dat): INI text, 8-bit. Section and key names compare exactly
// (case-sensitive); when a key or section repeats, the first one wins.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

class IniFile {
 public:
  using Keys = std::map<std::string, std::string, std::less<>>;

  // Lines "[SECTION]" and "KEY=VALUE", names and values trimmed of blanks; blank lines, lines
  // starting with ';' and lines before the first section are skipped. A leading UTF-8 BOM is
  // dropped.
  static IniFile Parse(std::string_view text);

  // nullptr when the section or key is absent.
  const std::string* Find(std::string_view section, std::string_view key) const;
  const Keys* Section(std::string_view section) const;
  std::vector<std::string> SectionNames() const;

 private:
  std::map<std::string, Keys, std::less<>> sections_;
};

}  // namespace skin
