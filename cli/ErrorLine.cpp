/*
 * Builds lines for standard error; ErrorLine and UsageErrorLine take the problem as it is, so
 * AsProblem has to come first.
 */
#include "cli/ErrorLine.h"

QString ErrorLine(const QString &problem)
{
    return QStringLiteral("nolvak-cli: ") + problem;
}

QString UsageErrorLine(const QString &problem)
{
    return ErrorLine(problem) + QStringLiteral(" (see nolvak-cli --help)");
}

QString AsProblem(QString text)
{
    text = text.trimmed();
    if (text.endsWith(u'.'))
        text.chop(1);
    // The size check keeps text[1] in range.
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower())
        text[0] = text[0].toLower();
    return text;
}
