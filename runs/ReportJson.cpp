#include "runs/ReportJson.h"

#include <QRegularExpression>
#include <QString>

QByteArray ReportJson(const QJsonDocument &document)
{
    // Patching the written text is simpler than writing JSON of our own: the indented form gives
    // each key a line, and a string value is quoted, so only a number of a seconds key matches.
    static const QRegularExpression wholeSeconds(
        QStringLiteral(R"(^(\s*"[a-z_]*seconds": -?[0-9]+)(,?)$)"),
        QRegularExpression::MultilineOption);
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented))
        .replace(wholeSeconds, QStringLiteral("\\1.0\\2"))
        .toUtf8();
}
