// The skin manager component: carries the skin settings of the window definition.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/forms/components.h"

namespace platform::forms {

struct TsStoredSkin {
  std::string Name;
  std::string Shadow1Color = "clBlack";
  int Shadow1Offset = 0;
  int Shadow1Transparency = 0;
  std::vector<std::uint8_t> Data;
};

class TsSkinManager : public TComponent {
 public:
  explicit TsSkinManager(TComponent* owner);
  void ReadProperty(const Property& property, ReadContext& context) override;

  const std::vector<TsStoredSkin>& InternalSkins() const { return internal_skins_; }
  const std::string& SkinDirectory() const { return skin_directory_; }
  const std::string& SkinName() const { return skin_name_; }
  const FontSpec& ExtraLineFont() const { return extra_line_font_; }
  // Class names by list ("ThirdButtons" -> {"TButton"}); a list of one blank is empty.
  const std::map<std::string, std::vector<std::string>>& ThirdParty() const { return third_party_; }

 private:
  std::vector<TsStoredSkin> internal_skins_;
  std::string skin_directory_;
  std::string skin_name_;
  FontSpec extra_line_font_;
  std::map<std::string, std::vector<std::string>> third_party_;
};

}  // namespace platform::forms
