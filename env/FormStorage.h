#pragma once

#include "env/DigitCount.h"
#include "env/SettingsLocation.h"

#include <QString>

// The values of the three controls whose settings survive a restart, as the window shows them.
struct StoredControls
{
    int edit1Value = DefaultDigitCount; // within MinimumDigitCount..MaximumDigitCount
    int comboBox2ItemIndex = 1;         // priority entry; -1 for none
    int pisetsItemIndex = 0;            // digit-count entry; -1 for none

    friend bool operator==(const StoredControls &, const StoredControls &) = default;
};

// The main window's settings storage: section "TMainPI" of an INI file, read when the window is
// shown and written when it closes. It knows no widgets; the window hands it the current values
// and sets the restored ones without running its change handlers.
//
// Integers read as an optional sign followed by decimal digits or by "0x"/"0X" and hexadecimal
// digits, after leading and trailing characters 0..32 are removed. Anything else (a fraction such
// as "12.7", an exponent, an empty text) does not read as an integer. Too many digits saturate,
// so a huge digit count clamps to the maximum rather than wrapping.
class FormStorage
{
public:
    FormStorage() = default;
    explicit FormStorage(QString iniFileName);

    const QString &iniFileName() const { return m_fileName; }
    SettingsLocation location() const { return {m_fileName, m_createFolder}; }
    void setLocation(const SettingsLocation &location)
    {
        m_fileName = location.fileName;
        m_createFolder = location.createFolder;
    }

    // Clears the saved flag and returns current with the stored values applied: the digit count
    // clamped, or unchanged when its text is no integer; an index that is no integer becomes 0
    // and any other index is returned as stored, even outside the selector's entries. A missing
    // file or key keeps the current value, and FormVersion below 0 keeps them all. Sets the
    // restored flag.
    StoredControls RestoreSettings(const StoredControls &current);

    // Writes FormVersion 0 and the three values, keeping every other line of the file, and sets
    // the saved flag; first creates the file's folder when the location asks for it. Does nothing
    // until a restore has run. Returns false only when the file could not be written; the file is
    // then left as it was and the saved flag stays clear.
    bool SaveSettings(const StoredControls &current);

    bool restored() const { return m_restoredFlag; }
    // Whether a save has completed since the last restore; the window saves once more at
    // destruction when not.
    bool saved() const { return m_savedFlag; }

private:
    QString m_fileName;
    bool m_createFolder = false;
    bool m_restoredFlag = false;
    bool m_savedFlag = false;
};
