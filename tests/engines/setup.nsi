; The driver package as a setup program made with NSIS, the way vendors ship one:
;   setup:    KorbiNetSetup.exe /S [/LOG=<file>] [/D=<folder>]   (/D= last, unquoted)
;   removal:  <folder>\uninstall.exe /S [/LOG=<file>] _?=<folder>
; It installs the product's program and the driver files, a registry value and an entry in the
; system's list of programs, and writes uninstall.exe beside them. Each of the two programs ends
; with the exit code named in setup_behaviour.ini beside it ([behaviour] exit_code=, 0 when
; absent), so that tests can have it fail or ask for a restart: with 0, 3010 or 1641 it does its
; work, with any other code it fails as a real setup does, changing nothing. With /LOG= each
; writes its command line and what it did to that file.
Unicode true
; The build's architecture (amd64-unicode for the 64-bit build), so that the setup writes the
; registry view and folders the program it is tested with sees.
!ifdef TARGET
  Target ${TARGET}
!endif
Name "KorbiNet"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES\Morva\KorbiNet"

!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KorbiNet"

Var LogFile
Var ExitCode

!macro Log text
  ${If} $LogFile != ""
    FileOpen $9 $LogFile a
    FileSeek $9 0 END
    FileWrite $9 "${text}$\r$\n"
    FileClose $9
  ${EndIf}
!macroend

!macro ReadOptions
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/LOG=" $LogFile
  ${If} ${Errors}
    StrCpy $LogFile ""
  ${EndIf}
  ; /LOG="<file>": the quotes are not part of the name.
  StrCpy $1 $LogFile 1
  ${If} $1 == '"'
    StrCpy $LogFile $LogFile -1 1
  ${EndIf}
  ReadINIStr $ExitCode "$EXEDIR\setup_behaviour.ini" "behaviour" "exit_code"
  ${If} $ExitCode == ""
    StrCpy $ExitCode 0
  ${EndIf}
  ${If} $ExitCode != 0
  ${AndIf} $ExitCode != 3010
  ${AndIf} $ExitCode != 1641
    !insertmacro Log "failing with exit code $ExitCode: $CMDLINE"
    SetErrorLevel $ExitCode
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro ReadOptions
FunctionEnd

Function un.onInit
  !insertmacro ReadOptions
FunctionEnd

Section "Install"
  !insertmacro Log "install: $CMDLINE"
  SetOutPath "$INSTDIR"
  File "/oname=KorbiNet.exe" "${PAYLOAD}/program.exe"
  File "${PAYLOAD}/netadapter.inf"
  File "${PAYLOAD}/netadapter.sys"
  File "${PAYLOAD}/netadapter.cat"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Morva\KorbiNet Driver" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KorbiNet Driver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  !insertmacro Log "installed to $INSTDIR, exit code $ExitCode"
  SetErrorLevel $ExitCode
SectionEnd

Section "Uninstall"
  !insertmacro Log "remove: $CMDLINE"
  Delete "$INSTDIR\KorbiNet.exe"
  Delete "$INSTDIR\netadapter.inf"
  Delete "$INSTDIR\netadapter.sys"
  Delete "$INSTDIR\netadapter.cat"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegValue HKLM "Software\Morva\KorbiNet Driver" "InstallDir"
  DeleteRegKey /ifempty HKLM "Software\Morva\KorbiNet Driver"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  !insertmacro Log "removed from $INSTDIR, exit code $ExitCode"
  SetErrorLevel $ExitCode
SectionEnd
