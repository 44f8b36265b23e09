// Reading Setting.ini into the application object.
#include <vector>

#include "app/ApplicationApp.h"
#include "app/TextRules.h"
#include "framework/Format.h"

namespace {

// Values are read into a buffer of 64 characters: at most 63 are used.
constexpr DWORD kSettingCapacity = 64;
// LoadSettings compares this language id with m_language.m_wLanguageId to choose the *_chinese
// font keys. Any other id takes the *_other keys.
constexpr WORD kLanguageChinesePrc = 0x0804;

}  // namespace

// Reads one value of Setting.ini from the Setting folder under m_strExeDir. The path is joined
// without a separator, so m_strExeDir must end with a backslash. A missing file or key gives
// defaultText, and a longer value comes back cut to 63 characters.
std::wstring CApplicationApp::ReadSetting(const std::wstring& section, const std::wstring& key,
                                          const std::wstring& defaultText) {
  std::wstring file = fw::Format(L"%lsSetting\\%ls", m_strExeDir.c_str(), L"Setting.ini");
  wchar_t value[kSettingCapacity] = {};
  ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultText.c_str(), value, kSettingCapacity, file.c_str());
  return value;
}

std::wstring CApplicationApp::ReadLongSetting(const std::wstring& section, const std::wstring& key,
                                              const std::wstring& defaultText) {
  std::wstring file = fw::Format(L"%lsSetting\\%ls", m_strExeDir.c_str(), L"Setting.ini");
  // The reader says a value was cut by filling the buffer to its last character but one: grow
  // until it fits (a line of an ini file has its own limit, well below this bound).
  for (DWORD capacity = 256; capacity <= 65536; capacity *= 4) {
    std::wstring value(capacity, L'\0');
    DWORD length = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultText.c_str(), &value[0], capacity,
                                              file.c_str());
    // A value that fills the buffer to capacity - 1 may have been cut, so the buffer grows 256,
    // 1024, 4096, 16384, 65536. At 65536 whatever was read is kept. Example: a 300-character value
    // returns 255 at 256, then 300 at 1024, and the string is cut to those 300.
    if (length < capacity - 1 || capacity == 65536) {
      value.resize(length < capacity ? length : capacity - 1);
      return value;
    }
  }
  return defaultText;
}

// ParseColorText leaves parsed alone on failure, and colour is written only on success. So a text
// that is not exactly three comma-separated pieces keeps the old colour and returns FALSE.
BOOL CApplicationApp::ParseColor(COLORREF& colour, const std::wstring& text) {
  uint32_t parsed = colour;
  if (!ParseColorText(text, parsed)) return FALSE;
  colour = parsed;
  return TRUE;
}

// Must run after m_language and m_strInstallDir are set. The font set is chosen by language, and
// the install folder is extended in place, so a second call would append the company and product
// folders again.
void CApplicationApp::LoadSettings() {
  struct FontKeys {
    std::wstring face, buttonWeight, buttonHeight, staticWeight, staticHeight, welcomeHeight;
  };
  // All twelve font keys are read whatever the language.
  FontKeys chinese{ReadSetting(L"Font", L"font_name_chinese", L"\x5B8B\x4F53"),
                   ReadSetting(L"Font", L"btn_font_weight_chinese", L"0"),
                   ReadSetting(L"Font", L"btn_font_height_chinese", L"14"),
                   ReadSetting(L"Font", L"static_font_weight_chinese", L"0"),
                   ReadSetting(L"Font", L"static_font_height_chinese", L"12"),
                   ReadSetting(L"Font", L"static_font_welcome_height_chinese", L"20")};
  FontKeys other{ReadSetting(L"Font", L"font_name_other", L"Microsoft YaHei"),
                 ReadSetting(L"Font", L"btn_font_weight_other", L"0"),
                 ReadSetting(L"Font", L"btn_font_height_other", L"19"),
                 ReadSetting(L"Font", L"static_font_weight_other", L"0"),
                 ReadSetting(L"Font", L"static_font_height_other", L"18"),
                 ReadSetting(L"Font", L"static_font_welcome_height_other", L"20")};
  // Only the chosen set is kept; the other set was read and is dropped.
  const FontKeys& fonts = m_language.m_wLanguageId == kLanguageChinesePrc ? chinese : other;
  m_strFontName = fonts.face;
  // Clamped before anything computes with them (the licence text's size is ten times a height).
  auto number = [](const std::wstring& text) { return ClampSettingNumber(ParseNumber(text)); };
  m_nButtonFontWeight = number(fonts.buttonWeight);
  m_nButtonFontHeight = number(fonts.buttonHeight);
  m_nStaticFontWeight = number(fonts.staticWeight);
  m_nStaticFontHeight = number(fonts.staticHeight);
  m_nWelcomeFontHeight = number(fonts.welcomeHeight);

  std::wstring white = ReadSetting(L"Color", L"static_font_white_color", L"255,255,255");
  std::wstring black = ReadSetting(L"Color", L"static_font_black_color", L"51,51,51");
  std::wstring gray = ReadSetting(L"Color", L"static_font_gray_color", L"102,102,102");
  std::wstring orange = ReadSetting(L"Color", L"static_font_orange_color", L"253,79,0");
  // The results are ignored, so a malformed colour in the file, such as "51,51", leaves the
  // member's previous value rather than the built-in text's colour.
  ParseColor(m_clrWhite, white);
  ParseColor(m_clrBlack, black);
  ParseColor(m_clrGray, gray);
  ParseColor(m_clrOrange, orange);
  ParseColor(m_clrWarrantEditBack, ReadSetting(L"Color", L"warrant_edit_back_color", L"242,242,242"));

  m_nFilletRadian = number(ReadSetting(L"Setting", L"fillet_radian", L"10"));

  m_strRegCompany = ReadSetting(L"Setting", L"register_company", L"Morva");
  m_strRegProduct = ReadSetting(L"Setting", L"register_product", L"KorbiNet");
  m_strRegInstallDirValue = ReadSetting(L"Setting", L"register_install_dir", L"InstallDir");
  m_strRegGuid = ReadSetting(L"Setting", L"register_guid", L"4F1B7D20-8A3E-4C65-B9D7-2E5A60C1F384");
  m_strProgramName = ReadSetting(L"Setting", L"program_name", L"KorbiNet");
  m_bUnattendedSwitches = UnattendedSwitchesOn(ReadSetting(L"Setting", L"unattended_switches", L"0"));

  // The engine's kind and keys; read only when a kind is named, so a package without the section
  // reads exactly what it always did.
  m_engine = EngineSettings{};
  // ReadLongSetting is not held to ReadSetting's 63 characters. An absent kind reads as the empty
  // text.
  m_engine.kindText = ReadLongSetting(kEngineSection, L"kind", L"");
  m_engine.kind = ParseEngineKind(m_engine.kindText);
  if (m_engine.kind != EngineKind::DESCRIBED) {
    // Each member is its own default, so a key missing from the file keeps the value
    // EngineSettings{} gave it.
    auto read = [&](const wchar_t* key, std::wstring& member) { member = ReadLongSetting(kEngineSection, key, member); };
    read(L"package", m_engine.package);
    read(L"dir_property", m_engine.dirProperty);
    read(L"properties", m_engine.properties);
    read(L"install", m_engine.install);
    read(L"install_args", m_engine.installArgs);
    read(L"uninstall", m_engine.uninstall);
    read(L"uninstall_args", m_engine.uninstallArgs);
    read(L"success_codes", m_engine.successCodes);
    read(L"restart_codes", m_engine.restartCodes);
    // This also catches a dir_property key that is present but left empty.
    if (m_engine.dirProperty.empty()) m_engine.dirProperty = L"INSTALLDIR";
  }

  // Example: a base of C:\Program Files with company A and product B gives C:\Program Files\A\B.
  m_strInstallDir = fw::Format(L"%ls\\%ls\\%ls", m_strInstallDir.c_str(),
                                      m_strRegCompany.c_str(), m_strRegProduct.c_str());
  m_strSetupTitle = fw::Format(L"%ls_%ls_Setup", m_strRegCompany.c_str(), m_strRegProduct.c_str());
  m_strLicenseFile = fw::Format(L"%lsLanguages\\License_%ls.txt", m_strExeDir.c_str(),
                                       m_language.GetLanguageName().c_str());
}
