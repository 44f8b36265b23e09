/*
 * Builds the table of the [Font], [Color] and [Setting] keys, each with its section, built-in
 * value and kind, and returns it by reference. The built-in texts match the defaults LoadSettings
 * passes to ReadSetting, and the rows follow the order LoadSettings reads them in. The built-in
 * values live in both places, so a change to one must be made in the other as well.
 */
#include "app/SettingKeys.h"

const std::vector<SettingKey>& KnownSettingKeys() {
  // Built on the first call only. Every string is a literal, so the const wchar_t* fields stay
  // valid for the whole run.
  static const std::vector<SettingKey> keys = {
      {L"Font", L"font_name_chinese", L"\x5B8B\x4F53", SettingKind::FACE},
      {L"Font", L"btn_font_weight_chinese", L"0", SettingKind::FONT_WEIGHT},
      {L"Font", L"btn_font_height_chinese", L"14", SettingKind::FONT_HEIGHT},
      {L"Font", L"static_font_weight_chinese", L"0", SettingKind::FONT_WEIGHT},
      {L"Font", L"static_font_height_chinese", L"12", SettingKind::FONT_HEIGHT},
      {L"Font", L"static_font_welcome_height_chinese", L"20", SettingKind::FONT_HEIGHT},
      {L"Font", L"font_name_other", L"Microsoft YaHei", SettingKind::FACE},
      {L"Font", L"btn_font_weight_other", L"0", SettingKind::FONT_WEIGHT},
      {L"Font", L"btn_font_height_other", L"19", SettingKind::FONT_HEIGHT},
      {L"Font", L"static_font_weight_other", L"0", SettingKind::FONT_WEIGHT},
      {L"Font", L"static_font_height_other", L"18", SettingKind::FONT_HEIGHT},
      {L"Font", L"static_font_welcome_height_other", L"20", SettingKind::FONT_HEIGHT},
      {L"Color", L"static_font_white_color", L"255,255,255", SettingKind::COLOUR},
      {L"Color", L"static_font_black_color", L"51,51,51", SettingKind::COLOUR},
      {L"Color", L"static_font_gray_color", L"102,102,102", SettingKind::COLOUR},
      {L"Color", L"static_font_orange_color", L"253,79,0", SettingKind::COLOUR},
      {L"Color", L"warrant_edit_back_color", L"242,242,242", SettingKind::COLOUR},
      {L"Setting", L"fillet_radian", L"10", SettingKind::RADIUS},
      {L"Setting", L"register_company", L"Morva", SettingKind::FOLDER_NAME},
      {L"Setting", L"register_product", L"KorbiNet", SettingKind::FOLDER_NAME},
      {L"Setting", L"register_install_dir", L"InstallDir", SettingKind::VALUE_NAME},
      {L"Setting", L"register_guid", L"4F1B7D20-8A3E-4C65-B9D7-2E5A60C1F384", SettingKind::PRODUCT_CODE},
      {L"Setting", L"program_name", L"KorbiNet", SettingKind::FILE_NAME},
      {L"Setting", L"unattended_switches", L"0", SettingKind::SWITCH},
  };
  return keys;
}
