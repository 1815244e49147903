// Feeds any bytes to the window's settings storage as the content of its settings file, then
// restores and saves twice. Whatever the file holds, nothing may crash or hang, and:
// - the restored digit count lies within the holder's limits;
// - the save keeps every line that is not one of the four stored keys, in order, and adds at
//   most a section header;
// - a leading byte order mark stays, and none is added;
// - what was saved reads back as saved;
// - a second save changes no byte.

#include "env/DigitCount.h"
#include "env/FormStorage.h"
#include "env/IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

const QByteArray ByteOrderMark = QByteArrayLiteral("\xef\xbb\xbf");

bool IsStoredKeyLine(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return false;
    const QString name = QString::fromLatin1(line.left(equals).trimmed());
    for (const char *key :
         {"FormVersion", "edit1_Value", "ComboBox2_ItemIndex", "Pisets_ItemIndex"})
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::vector<QByteArray> OtherLines(const QByteArray &content)
{
    std::vector<QByteArray> lines;
    for (QByteArray &line : IniFile::splitLines(content))
        if (!IsStoredKeyLine(line))
            lines.push_back(std::move(line));
    return lines;
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    Require(file.write(content) == content.size(), "short write of the input file");
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    Require(file.open(QIODevice::ReadOnly), "saved file cannot be read");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Nolvak.cfg"));
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    WriteFile(path, input);

    FormStorage storage(path);
    const StoredControls restored = storage.RestoreSettings(StoredControls{});
    Require(restored.edit1Value >= MinimumDigitCount && restored.edit1Value <= MaximumDigitCount,
            "restored digit count outside the holder's limits");
    Require(storage.SaveSettings(restored), "save failed");
    const QByteArray saved = ReadFile(path);
    Require(saved.startsWith(ByteOrderMark) == input.startsWith(ByteOrderMark),
            "a byte order mark was lost or added");

    std::vector<QByteArray> kept = OtherLines(input);
    const std::vector<QByteArray> after = OtherLines(saved);
    if (after.size() == kept.size() + 1)
        kept.push_back(QByteArrayLiteral("[TMainPI]"));
    Require(after == kept, "a line other than the stored keys was changed, moved or lost");

    // Defaults that differ from every saved value show that each one was read from the file.
    FormStorage reader(path);
    const StoredControls unlike{restored.edit1Value == 7 ? 8 : 7,
                                restored.comboBox2ItemIndex == 7 ? 8 : 7,
                                restored.pisetsItemIndex == 7 ? 8 : 7};
    Require(reader.RestoreSettings(unlike) == restored, "saved values do not read back");
    Require(reader.SaveSettings(restored), "second save failed");
    Require(ReadFile(path) == saved, "a second save changed the file");
    return 0;
}
