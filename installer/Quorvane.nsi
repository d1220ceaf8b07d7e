; The Quorvane setup program and its uninstaller (NSIS 3, 64-bit Unicode stub).
;
; Built by `make installer`, which passes:
;   QV_VERSION  the program's version (from CMakeLists.txt)
;   QV_BIN      the Windows build folder (Quorva64.exe, cli\qvc.exe, gen\Quorva.ico, Quorva.chm)
;   QV_DRIVER   the driver-file stand-in to put into the working folder
;   QV_OUT      the setup program to write
;
; What goes where (the program looks for each of these at start-up or in stealth mode):
;   $PROGRAMFILES64\Tessmark\Quorvane        Quorva64.exe, qvc.exe, Quorva.chm, Uninstall.exe
;   <common application data>\Tessmark\Quorvane   QUORVA64.sys (the working folder)
;   HKLM\Software\Tessmark\Driver             the simulated driver's registration
;   HKLM\Software\Tessmark\Quorvane           InstallFolder
;   HKLM\Software\Classes\.qva, Quorva.Document   the file type and its open verb
;   all users' Start menu, Programs and desktop   "Quorvane" folder and shortcuts

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Quorvane"
!define PUBLISHER "Tessmark"
!define PROGRAM_EXE "Quorva64.exe"
!define MAIN_WINDOW_CLASS "QuorvaMainWnd32"
; The single-instance mutex the program holds from the first step of its start-up.
!define PROGRAM_MUTEX "Local\Tessmark.Quorvane"
!define INSTALL_KEY "Software\Tessmark\Quorvane"
!define DRIVER_KEY "Software\Tessmark\Driver"
!define MAKER_KEY "Software\Tessmark"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"
!define FILE_TYPE "Quorva.Document"
!define FILE_TYPE_NAME "Quorvane File"
!define SETTINGS_FILE "Quorva.CFG"
!define GUIDE_LINK "Quorvane User's Guide.lnk"
!define UNINSTALL_LINK "Uninstall Quorvane.lnk"

Name "${PRODUCT}"
OutFile "${QV_OUT}"
InstallDir "$PROGRAMFILES64\Tessmark\Quorvane"
InstallDirRegKey HKLM "${INSTALL_KEY}" "InstallFolder"
BrandingText "${PRODUCT} ${QV_VERSION}"

VIProductVersion "${QV_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${QV_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${QV_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${QV_BIN}\gen\Quorva.ico"
!define MUI_UNICON "${QV_BIN}\gen\Quorva.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM_EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "The program, its shortcuts and the protection driver are removed. Your restrictions documents and settings stay unless you tick $\"Documents and settings$\"."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Sets $R9 to 1 while the program runs (at any step, from its first prompt to its last), else 0.
!macro ProgramRunning
    StrCpy $R9 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${PROGRAM_MUTEX}") p .r9'
    ${If} $9 P<> 0
        System::Call 'kernel32::CloseHandle(p r9)'
        StrCpy $R9 1
    ${EndIf}
    FindWindow $9 "${MAIN_WINDOW_CLASS}"
    ${If} $9 <> 0
        StrCpy $R9 1
    ${EndIf}
!macroend

; Administrator rights: the manifest asks for them; a process that runs without them anyway (UAC
; switched off, a standard user) stops here.
!macro NeedAdmin what
    UserInfo::GetAccountType
    Pop $9
    ${If} $9 != "admin"
        MessageBox MB_OK|MB_ICONSTOP "${what} needs administrator rights. Log on as an administrator and try again." /SD IDOK
        SetErrorLevel 740
        Quit
    ${EndIf}
!macroend

; The setup program is itself a 64-bit program: a 32-bit Windows refuses to start it.
Function .onInit
    !insertmacro NeedAdmin "Setting up ${PRODUCT}"
    SetRegView 64
    SetShellVarContext all
    !insertmacro ProgramRunning
    ${If} $R9 = 1
        MessageBox MB_OK|MB_ICONEXCLAMATION "${PRODUCT} is running. Close it, then run Setup again." /SD IDOK
        SetErrorLevel 4
        Quit
    ${EndIf}
FunctionEnd

Section "-Program"
    SetOutPath "$INSTDIR"
    File "${QV_BIN}\Quorva64.exe"
    File "${QV_BIN}\cli\qvc.exe"
    File "${QV_BIN}\Quorva.chm"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${INSTALL_KEY}" "InstallFolder" "$INSTDIR"

    ; The working folder and the driver file the program checks for before it starts.
    CreateDirectory "$APPDATA\Tessmark\Quorvane"
    SetOutPath "$APPDATA\Tessmark\Quorvane"
    File "/oname=QUORVA64.sys" "${QV_DRIVER}"
    ; The simulated driver's registration: where it reads the rule files, where the program
    ; lives, and that it starts with Windows. Its loaded and protection state is its own and is
    ; left as it is when installing over an earlier version.
    WriteRegStr HKLM "${DRIVER_KEY}" "WorkingFolder" "$APPDATA\Tessmark\Quorvane"
    WriteRegStr HKLM "${DRIVER_KEY}" "HomeDir" "$INSTDIR"
    WriteRegDWORD HKLM "${DRIVER_KEY}" "StartWithWindows" 1

    ; The file type, as the program registers it for its user at start-up.
    WriteRegStr HKLM "Software\Classes\.qva" "" "${FILE_TYPE}"
    WriteRegStr HKLM "Software\Classes\${FILE_TYPE}" "" "${FILE_TYPE_NAME}"
    WriteRegStr HKLM "Software\Classes\${FILE_TYPE}\DefaultIcon" "" "$INSTDIR\${PROGRAM_EXE},0"
    WriteRegStr HKLM "Software\Classes\${FILE_TYPE}\shell\open\command" "" '"$INSTDIR\${PROGRAM_EXE}" "%1"'
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; Shortcuts for every user, under the names stealth mode hides.
    SetOutPath "$INSTDIR"
    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM_EXE}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${GUIDE_LINK}" "$INSTDIR\Quorva.chm"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${UNINSTALL_LINK}" "$INSTDIR\Uninstall.exe"
    CreateShortcut "$STARTMENU\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM_EXE}"
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM_EXE}"

    ; One entry in Programs and Features, whatever version was there before.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${QV_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_EXE},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
    !insertmacro NeedAdmin "Removing ${PRODUCT}"
    SetRegView 64
    SetShellVarContext all
    !insertmacro ProgramRunning
    ${If} $R9 = 1
        MessageBox MB_OK|MB_ICONEXCLAMATION "${PRODUCT} is running. Close it, then remove ${PRODUCT} again." /SD IDOK
        SetErrorLevel 4
        Quit
    ${EndIf}
FunctionEnd

Section "-un.Program"
    ; Protection off and the driver stopped before its registration goes.
    WriteRegDWORD HKLM "${DRIVER_KEY}" "Enabled" 0
    WriteRegDWORD HKLM "${DRIVER_KEY}" "Loaded" 0
    DeleteRegKey HKLM "${DRIVER_KEY}"

    Delete "$INSTDIR\${PROGRAM_EXE}"
    Delete "$INSTDIR\qvc.exe"
    Delete "$INSTDIR\Quorva.chm"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\Tessmark"

    ; The working folder: the driver file and the rule files built from the documents.
    Delete "$APPDATA\Tessmark\Quorvane\QUORVA64.sys"
    Delete "$APPDATA\Tessmark\Quorvane\*.QVD"
    Delete "$APPDATA\Tessmark\Quorvane\Quorva.QVP"
    RMDir "$APPDATA\Tessmark\Quorvane"
    RMDir "$APPDATA\Tessmark"

    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\${GUIDE_LINK}"
    Delete "$SMPROGRAMS\${PRODUCT}\${UNINSTALL_LINK}"
    RMDir "$SMPROGRAMS\${PRODUCT}"
    Delete "$STARTMENU\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"

    ; The file type: the machine's, and the one the program registered for this user.
    ReadRegStr $0 HKLM "Software\Classes\.qva" ""
    ${If} $0 == "${FILE_TYPE}"
        DeleteRegKey HKLM "Software\Classes\.qva"
    ${EndIf}
    DeleteRegKey HKLM "Software\Classes\${FILE_TYPE}"
    ReadRegStr $0 HKCU "Software\Classes\.qva" ""
    ${If} $0 == "${FILE_TYPE}"
        DeleteRegKey HKCU "Software\Classes\.qva"
    ${EndIf}
    DeleteRegKey HKCU "Software\Classes\${FILE_TYPE}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ; The program moves its settings into Quorva.CFG when it ends; what it leaves empty goes.
    DeleteRegKey /ifempty HKCU "${INSTALL_KEY}"
    DeleteRegKey /ifempty HKCU "${MAKER_KEY}"
    DeleteRegValue HKLM "${INSTALL_KEY}" "InstallFolder"
    DeleteRegKey /ifempty HKLM "${INSTALL_KEY}"
    DeleteRegKey /ifempty HKLM "${MAKER_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; Off unless ticked; a silent uninstall keeps them.
Section /o "un.Documents and settings" SecDocuments
    ; The documents folder is the one of the user who removes the program.
    SetShellVarContext current
    Delete "$DOCUMENTS\${PRODUCT}\${SETTINGS_FILE}"
    Delete "$DOCUMENTS\${PRODUCT}\${SETTINGS_FILE}.old"
    Delete "$DOCUMENTS\${PRODUCT}\*.QVA"
    Delete "$DOCUMENTS\${PRODUCT}\Quorvane Emergency Recovery.cmd"
    RMDir "$DOCUMENTS\${PRODUCT}"
    DeleteRegKey HKCU "${INSTALL_KEY}"
    DeleteRegKey /ifempty HKCU "${MAKER_KEY}"
    ; The master password goes with the settings.
    DeleteRegValue HKLM "${INSTALL_KEY}" "AdminPW"
    DeleteRegKey /ifempty HKLM "${INSTALL_KEY}"
    DeleteRegKey /ifempty HKLM "${MAKER_KEY}"
    SetShellVarContext all
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecDocuments} "Also delete ${SETTINGS_FILE}, the restrictions documents (*.QVA) in Documents\${PRODUCT} and the master password."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
