#pragma once

// Makes the fonts the window names available to the application where fontconfig does not list
// them. Call it after the application object exists, before the window is built.
void AddProgramFonts();
