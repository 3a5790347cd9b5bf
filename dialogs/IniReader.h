#pragma once

#include <QString>

// The program's own reader of Windows-style settings files, with the rules of
// the old profile-string service: section and key names compared without case,
// the value trimmed, the default when the file, section or key is missing, and
// at most size - 1 characters returned.
class IniReader
{
public:
    static QString GetProfileString(const QString& iniPath, const QString& section, const QString& key,
                                    const QString& defaultValue, int size = 512);

    // Where a settings file given without a folder is looked for: the program's
    // directory, then $XDG_CONFIG_HOME (default ~/.config). The name matches
    // without regard to case. Empty when neither holds it.
    static QString FindSettingsFile(const QString& fileName);

    // "vbpath" in section "Visual Basic" of "vb.ini"; "none" when missing.
    static QString VBPath();
};
