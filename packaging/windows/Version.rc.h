// Version information shared by the three programs' resource scripts. Each
// script defines ZT_FILE_DESCRIPTION and ZT_ORIGINAL_NAME before including it.
#define ZT_VERSION_NUMBERS 1, 5, 0, 0
#define ZT_VERSION_TEXT "1.05"

1 VERSIONINFO
FILEVERSION ZT_VERSION_NUMBERS
PRODUCTVERSION ZT_VERSION_NUMBERS
FILEFLAGSMASK 0x3fL
FILEFLAGS 0x0L
FILEOS 0x40004L
FILETYPE 0x1L
FILESUBTYPE 0x0L
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904b0"
        BEGIN
            VALUE "CompanyName", "Korvan"
            VALUE "FileDescription", ZT_FILE_DESCRIPTION
            VALUE "FileVersion", ZT_VERSION_TEXT
            VALUE "InternalName", ZT_ORIGINAL_NAME
            VALUE "OriginalFilename", ZT_ORIGINAL_NAME
            VALUE "ProductName", "Zentile control software"
            VALUE "ProductVersion", ZT_VERSION_TEXT
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
