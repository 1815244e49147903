#pragma once

#include <QString>

// Where "Nolvak.cfg" lives. A portable copy keeps it beside its executable. An installed copy, in a
// folder the user cannot write (/usr/bin), would fail every save there, so unless a file is already
// in place it keeps it in the user's configuration folder ($XDG_CONFIG_HOME/nolvak, else
// ~/.config/nolvak), which the first save creates.
struct SettingsLocation
{
    QString fileName;
    bool createFolder = false; // whether a save creates the file's folder when it is missing

    static SettingsLocation Find(const QString &executableDirectory);
};
