; setup.exe of the Windows installation medium: installs the control centre
; (ZentileMaster.exe with its GUISkin\ folder), zentilectl.exe and the wall
; alignment ZentileAlign.exe for every user of the machine, adds Start-menu
; shortcuts to the control centre and to "Zentile Wall Alignment" (a desktop
; shortcut is offered) and one entry in the system's list of installed programs, whose
; uninstaller removes exactly the files, folders, shortcuts and entry that
; were installed.
;
; Built by scripts/build-windows --medium, which passes:
;   ZT_VERSION        the product version as shown, "1.05"
;   ZT_VERSION_QUAD   the same as four numbers, "1.5.0.0"
;   ZT_FILES          folder holding the stripped programs and GUISkin\
;   ZT_FILE_LIST      generated script with the ZtInstallFiles and
;                     ZtRemoveFiles macros, one line per installed file
;   ZT_ICON           the program icon
;   ZT_PICTURES       folder holding the wizard's pictures, setup-side.bmp
;                     (welcome and finish pages) and setup-header.bmp (the
;                     program icon in every other page's header), drawn by the
;                     skin generator
;   ZT_OUTFILE        where setup.exe is written
;
; Interactively, the finish page offers to start the control centre (ticked);
; under /S no page is shown and nothing is started.
;
; Command line: /S installs (or, for the uninstaller, removes) without asking;
; /D=<folder> (last, unquoted) chooses the installation folder. Exit code 0
; on success; 2 when setup was refused or aborted, for example while the
; control centre runs.

Unicode true
; The launcher starts exactly "setup.exe". The name makes Windows apply its
; installer compatibility treatment, which the manifest's explicit execution
; level (admin, below) already settles.
!pragma warning disable 9000
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${ZT_FILE_LIST}"

!define ZT_NAME "Korvan Control Center"
!define ZT_PUBLISHER "Korvan"
!define ZT_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KorvanControlCenter"
; The control centre holds this mutex for its whole run, one per log-on.
!define ZT_RUNNING_MUTEX "Local\CZentileMasterApp"

Name "${ZT_NAME}"
OutFile "${ZT_OUTFILE}"
InstallDir "$PROGRAMFILES64\${ZT_NAME}"
; An earlier installation's folder is offered again, so a second run
; installs in place.
InstallDirRegKey HKLM "${ZT_UNINSTALL_KEY}" "InstallLocation"
BrandingText "${ZT_NAME} ${ZT_VERSION}"
Icon "${ZT_ICON}"
UninstallIcon "${ZT_ICON}"

VIProductVersion "${ZT_VERSION_QUAD}"
VIFileVersion "${ZT_VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Zentile control software"
VIAddVersionKey /LANG=1033 "CompanyName" "${ZT_PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 Zentile software team"
VIAddVersionKey /LANG=1033 "FileDescription" "${ZT_NAME} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${ZT_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${ZT_VERSION}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "setup.exe"
VIAddVersionKey /LANG=1033 "InternalName" "setup"

!define MUI_ICON "${ZT_ICON}"
!define MUI_UNICON "${ZT_ICON}"
; The program icon at the right of each page's header; the welcome and finish
; pages show the control centre's dark panel beside their text.
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${ZT_PICTURES}/setup-header.bmp"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ZT_PICTURES}/setup-side.bmp"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${ZT_NAME} ${ZT_VERSION}: the control centre for Zentile \
controller boxes, the wall alignment and the command-line tool zentilectl.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
; The option starts the installed control centre in its own folder (the
; section's last SetOutPath), with setup's rights.
!define MUI_FINISHPAGE_RUN "$INSTDIR\ZentileMaster.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${ZT_NAME}"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Leaves $0 at 1 while a copy of the control centre runs in this log-on, else
; 0. A mutex that exists but may not be opened also counts as running.
!macro ZtTestRunning un
Function ${un}ZtTestRunning
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${ZT_RUNNING_MUTEX}") p .r1 ?e'
    Pop $2
    ${If} $1 != 0
        System::Call 'kernel32::CloseHandle(p r1)'
        StrCpy $0 1
    ${ElseIf} $2 = 5
        StrCpy $0 1
    ${Else}
        StrCpy $0 0
    ${EndIf}
FunctionEnd

; Ends setup (exit code 2) unless the control centre is closed: files in use
; could not be replaced or removed. Interactively the user may close it and
; retry; under /S setup ends at once.
Function ${un}ZtRefuseWhileRunning
    retry:
    Call ${un}ZtTestRunning
    ${If} $0 = 0
        Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP \
        "${ZT_NAME} is running.$\r$\n$\r$\nClose it (the Exit button at its top right), then choose Retry." \
        /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
FunctionEnd
!macroend
!insertmacro ZtTestRunning ""
!insertmacro ZtTestRunning "un."

Function .onInit
    SetShellVarContext all
    SetRegView 64
    Call ZtRefuseWhileRunning
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
    Call un.ZtRefuseWhileRunning
FunctionEnd

Section "${ZT_NAME}" SecProgram
    SectionIn RO
    ; The control centre may have been started since the pages were shown.
    Call ZtRefuseWhileRunning
    ; An earlier installation is removed first by its own uninstaller, which
    ; knows exactly what it put there; it runs from its folder (_?=) so that
    ; setup waits for it.
    ReadRegStr $3 HKLM "${ZT_UNINSTALL_KEY}" "InstallLocation"
    ${If} $3 != ""
    ${AndIf} ${FileExists} "$3\uninstall.exe"
        DetailPrint "Removing the earlier installation in $3"
        ExecWait '"$3\uninstall.exe" /S _?=$3' $4
        ${If} $4 != 0
            MessageBox MB_OK|MB_ICONSTOP "The earlier installation in $3 could not be removed." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        Delete "$3\uninstall.exe"
        RMDir "$3"
    ${EndIf}

    !insertmacro ZtInstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; The shortcuts start the program in its own folder.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${ZT_NAME}.lnk" "$INSTDIR\ZentileMaster.exe" "" "$INSTDIR\ZentileMaster.exe" 0
    CreateShortcut "$SMPROGRAMS\Zentile Wall Alignment.lnk" "$INSTDIR\ZentileAlign.exe" "" \
        "$INSTDIR\ZentileMaster.exe" 0

    WriteRegStr HKLM "${ZT_UNINSTALL_KEY}" "DisplayName" "${ZT_NAME}"
    WriteRegStr HKLM "${ZT_UNINSTALL_KEY}" "DisplayVersion" "${ZT_VERSION}"
    WriteRegStr HKLM "${ZT_UNINSTALL_KEY}" "Publisher" "${ZT_PUBLISHER}"
    WriteRegStr HKLM "${ZT_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ZentileMaster.exe,0"
    WriteRegStr HKLM "${ZT_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${ZT_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${ZT_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${ZT_UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${ZT_UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB: what this section installs, whatever else the folder holds.
    SectionGetSize ${SecProgram} $5
    WriteRegDWORD HKLM "${ZT_UNINSTALL_KEY}" "EstimatedSize" $5
SectionEnd

Section "Desktop shortcut" SecDesktop
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\${ZT_NAME}.lnk" "$INSTDIR\ZentileMaster.exe" "" "$INSTDIR\ZentileMaster.exe" 0
SectionEnd

Section "Uninstall"
    Delete "$DESKTOP\${ZT_NAME}.lnk"
    Delete "$SMPROGRAMS\${ZT_NAME}.lnk"
    Delete "$SMPROGRAMS\Zentile Wall Alignment.lnk"
    !insertmacro ZtRemoveFiles
    Delete "$INSTDIR\uninstall.exe"
    ; Removed only when empty: a folder the user chose may hold other files.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${ZT_UNINSTALL_KEY}"
SectionEnd
