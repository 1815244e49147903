#include "env/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray ByteOrderMark = QByteArrayLiteral("\xef\xbb\xbf");

bool SameName(const QByteArray &name, const QString &wanted)
{
    return QString::compare(QString::fromLatin1(name), wanted, Qt::CaseInsensitive) == 0;
}

std::optional<QByteArray> SectionName(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    const qsizetype close = text.indexOf(']');
    if (!text.startsWith('[') || close < 0)
        return std::nullopt;
    return text.mid(1, close - 1).trimmed();
}

std::optional<QByteArray> KeyName(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || text.startsWith(';') || text.startsWith('#') || text.startsWith('['))
        return std::nullopt;
    QByteArray name = line.left(equals).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool IsRegularFile(int fd)
{
    struct stat status = {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// A late write error (a full disk, a lost network file system) shows only here; EINVAL means the
// file cannot be synced at all.
bool Synced(int fd)
{
    return fdatasync(fd) == 0 || errno == EINVAL;
}

} // namespace

IniFile::IniFile(const QByteArray &content)
    : m_byteOrderMark(content.startsWith(ByteOrderMark)), m_lines(parseLines(content))
{
}

std::vector<QByteArray> IniFile::splitLines(const QByteArray &content)
{
    std::vector<QByteArray> texts;
    for (Line &line : parseLines(content))
        texts.push_back(std::move(line.text));
    return texts;
}

std::vector<IniFile::Line> IniFile::parseLines(const QByteArray &content)
{
    std::vector<Line> lines;
    const qsizetype size = content.size();
    qsizetype start = content.startsWith(ByteOrderMark) ? ByteOrderMark.size() : 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && content[end] != '\n' && content[end] != '\r')
            ++end;
        const qsizetype endLength =
            end == size
                ? 0
                : (end + 1 < size && content[end] == '\r' && content[end + 1] == '\n' ? 2 : 1);
        lines.push_back({content.mid(start, end - start), content.mid(end, endLength)});
        start = end + std::max<qsizetype>(endLength, 1);
    }
    return lines;
}

std::optional<IniFile> IniFile::load(const QString &path)
{
    // Without O_NONBLOCK a FIFO in the file's place would hold the UI thread in open() until some
    // other program wrote to it.
    const int fd =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional(IniFile()) : std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return std::nullopt;
    }
    if (!IsRegularFile(fd))
        return std::nullopt;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return IniFile(content);
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    const auto range = findSection(section);
    const auto line = range ? findKey(*range, key) : std::nullopt;
    if (!line)
        return defaultValue;
    const QByteArray &text = m_lines[*line].text;
    return QString::fromLatin1(text.mid(text.indexOf('=') + 1));
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray newLine = key.toLatin1() + '=' + value.toLatin1();
    const auto range = findSection(section);
    if (!range) {
        insertLine(m_lines.size(), '[' + section.toLatin1() + ']');
        insertLine(m_lines.size(), newLine);
        return;
    }
    if (const auto line = findKey(*range, key)) {
        QByteArray &text = m_lines[*line].text;
        text = text.left(text.indexOf('=') + 1) + value.toLatin1();
        return;
    }
    std::size_t after = range->header;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (KeyName(m_lines[i].text))
            after = i;
    }
    insertLine(after + 1, newLine);
}

QByteArray IniFile::toBytes() const
{
    QByteArray content = m_byteOrderMark ? ByteOrderMark : QByteArray();
    for (const Line &line : m_lines)
        content += line.text + line.end;
    return content;
}

void IniFile::insertLine(std::size_t at, const QByteArray &text)
{
    const QByteArray crLf = QByteArrayLiteral("\r\n");
    if (at > 0 && m_lines[at - 1].end.isEmpty())
        m_lines[at - 1].end = crLf;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line{text, crLf});
}

bool IniFile::save(const QString &path) const
{
    // QSaveFile writes beside the target and renames only on commit; where no file can be created
    // beside it, it writes the target in place. It takes a short write (a full disk) for success
    // and ignores a failing sync, so the write goes unbuffered and both are checked here. Dropping
    // the QSaveFile uncommitted removes the temporary file.
    const QByteArray content = toBytes();
    struct stat old = {};
    const bool exists = stat(QFile::encodeName(path).constData(), &old) == 0;
    // Renaming over a FIFO or a device would replace it, and writing one in place could block.
    if (exists && !S_ISREG(old.st_mode))
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    struct stat written = {};
    if (fstat(file.handle(), &written) != 0)
        return false;
    if (exists && (written.st_dev != old.st_dev || written.st_ino != old.st_ino)) {
        // The replacement takes the old file's owner where this process may give it (the
        // superuser always, anyone their own file), then its mode, which a change of owner
        // may have cut.
        if (written.st_uid != old.st_uid || written.st_gid != old.st_gid)
            static_cast<void>(fchown(file.handle(), old.st_uid, old.st_gid));
        if (fchmod(file.handle(), old.st_mode & 07777) != 0)
            return false;
    }
    if (file.write(content) != content.size() || !Synced(file.handle()))
        return false;
    return file.commit();
}

std::optional<IniFile::Range> IniFile::findSection(const QString &section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionName(m_lines[i].text);
        if (!name || !SameName(*name, section))
            continue;
        std::size_t end = i + 1;
        while (end < m_lines.size() && !SectionName(m_lines[end].text))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniFile::findKey(const Range &range, const QString &key) const
{
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto name = KeyName(m_lines[i].text);
        if (name && SameName(*name, key))
            return i;
    }
    return std::nullopt;
}
