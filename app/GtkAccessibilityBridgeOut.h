#pragma once

// Keeps GTK's accessibility bridge out of the program. Qt's GTK platform theme (loaded by itself
// on GNOME) initialises GTK, whose bridge then registers the process on the accessibility bus as
// an application of its own, empty, beside the one Qt registers with the window's tree: a screen
// reader finds the empty one and reads nothing. The program shows no GTK widget, so the bridge
// has nothing to offer.
//
// Construct it before the application object, which initialises GTK, and call end() once that
// exists: the programs that the window starts (the browser of the banner's link) then get the
// user's environment, where the bridge belongs. A value the user set for GTK is kept throughout.
class GtkAccessibilityBridgeOut
{
public:
    GtkAccessibilityBridgeOut();
    void end();

private:
    bool m_setHere = false;
};
