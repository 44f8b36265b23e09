// Every key the program reads from Setting.ini, with its built-in value and what kind of value it
// takes. The vendor's checker reads it; the program itself reads its keys in LoadSettings.
// Platform-free.
#pragma once

#include <vector>

enum class SettingKind {
  FACE,           // a font face name
  FONT_WEIGHT,    // 0 (the font's normal weight) to 1000
  FONT_HEIGHT,    // pixels
  COLOUR,         // r,g,b
  RADIUS,         // pixels; 0 is square
  FOLDER_NAME,    // one level of a folder path and of a registry key
  FILE_NAME,      // a file name without ".exe"
  VALUE_NAME,     // a registry value name
  PRODUCT_CODE,   // a GUID without braces
  SWITCH,         // 0 or 1
  ENGINE,         // a value of [Engine], read whole (no cut); the engine check looks at it
};

struct SettingKey {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* builtIn;
  SettingKind kind;
};

const std::vector<SettingKey>& KnownSettingKeys();
