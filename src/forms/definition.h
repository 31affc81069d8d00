// The stored window definition: a readable text modelled on a form file.
//
//   object Form1: TForm1
//     Left = 192                      integer
//     Color = clBtnFace               identifier (also True/False and handler names)
//     Font.Name = 'MS Sans Serif'     string: 'quoted' (UTF-8) and #nnnn (UTF-16 units) joined
//     Font.Style = [fsBold]           set
//     Icon.Data = { 0000 0100 ... }   binary, hex
//     ThirdParty.ThirdButtons.Strings = ( 'TButton' )   list of strings
//     InternalSkins = < item Name = 'x' end >           collection
//     object CheckBox1: TCheckBox ... end
//   end
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

struct Property;

struct CollectionItem {
  std::vector<Property> properties;
};

struct PropertyValue {
  enum class Kind { kInteger, kString, kIdentifier, kSet, kBinary, kStrings, kCollection };
  Kind kind = Kind::kInteger;
  long long integer = 0;
  std::u16string text;                  // kString
  std::string identifier;               // kIdentifier
  std::vector<std::string> set;         // kSet
  std::vector<std::uint8_t> binary;     // kBinary
  std::vector<std::u16string> strings;  // kStrings
  std::vector<CollectionItem> items;    // kCollection
};

struct Property {
  std::string name;  // dotted: "Font.Name"
  PropertyValue value;
  int line = 0;
};

struct ObjectDefinition {
  std::string name;
  std::string class_name;
  std::vector<Property> properties;
  std::vector<ObjectDefinition> children;
  int line = 0;
};

// Parses a whole definition; throws EReadError naming the line and what is wrong.
ObjectDefinition ParseDefinition(std::string_view text);

}  // namespace forms
