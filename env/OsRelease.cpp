/*
 * Reads the system's display name from an os-release file. The file is split into lines, the text
 * before the first '=' is compared with the key, and the text after it goes through a small
 * shell-style unquoter.
 */
#include "env/OsRelease.h"

#include <QDir>
#include <QFile>

namespace {

// Inside double quotes a backslash escapes only the characters the shell treats specially there;
// before any other character it stands for itself.
bool EscapableInDoubleQuotes(QChar c)
{
    return c == u'"' || c == u'\\' || c == u'`' || c == u'$';
}

// Walks the word once, with quote holding the open quote character. Quoted and bare parts join up:
// a"b c"'d' gives ab cd. Inside single quotes a backslash is plain text, and so is one at the end
// of the word.
QString UnquoteShellWord(QStringView word)
{
    QString value;
    QChar quote; // null outside quotes
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        const bool hasNext = i + 1 < word.size();
        if (quote.isNull()) {
            if (c == u'"' || c == u'\'')
                quote = c;
            else if (c == u'\\' && hasNext)
                value += word[++i];
            else
                value += c;
        } else if (c == quote) {
            quote = QChar();
        } else if (quote == u'"' && c == u'\\' && hasNext && EscapableInDoubleQuotes(word[i + 1])) {
            value += word[++i];
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

QString OsReleaseValue(QStringView content, QStringView key)
{
    QString value;
    for (QStringView line : content.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // No break here, since a later assignment has to replace this one.
        if (equals > 0 && line.left(equals) == key)
            value = UnquoteShellWord(line.sliced(equals + 1));
    }
    return value;
}

QString ReadPrettyName(const QString &root)
{
    const QDir dir(root);
    for (const QString &relative :
         {QStringLiteral("etc/os-release"), QStringLiteral("usr/lib/os-release")}) {
        QFile file(dir.filePath(relative));
        if (!file.exists())
            continue;
        // A file that exists but cannot be opened ends the search; the second path is not tried.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return OsReleaseValue(QString::fromUtf8(file.readAll()), u"PRETTY_NAME");
    }
    return {};
}
