; The yardstick a vendor would pick instead: a generic installer whose first page is a Modern UI 2
; welcome page (its wizard bitmap and text). Built by bench/CMakeLists.txt with makensis.
;   makensis -DOUTFILE=<path> peer_installer.nsi
Unicode true
!include "MUI2.nsh"

Name "Network Adapter Driver"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Network Adapter Driver"
RequestExecutionLevel admin

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Driver"
  SetOutPath "$INSTDIR"
  File "${__FILE__}"
SectionEnd
