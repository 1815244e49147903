#pragma once

#include <QString>

// nolvak-cli's one form of a line on standard error about what went wrong, so that a script or a
// reader finds every one alike: "nolvak-cli: " and the problem, in lower case without a closing
// full stop, each without its line feed.
QString ErrorLine(const QString &problem);
// A wrong command line also points to where the right one is: " (see nolvak-cli --help)" after it.
QString UsageErrorLine(const QString &problem);
// A text written elsewhere as a sentence (Qt's "Unknown option 'x'.", the C library's "No space
// left on device") in the problem's form. A first word such as "I/O" or "RPC" keeps its capitals.
QString AsProblem(QString text);
