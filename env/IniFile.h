#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// An INI document that keeps its lines as raw bytes, so that a save changes only the lines it
// has to and every other line, however it is encoded, goes back to the file as it was.
//
// Section and key names match without regard to letter case; blanks around a key name and inside
// a section's brackets are ignored. Only the first section of a name counts, and within it only
// the first line of a key: later duplicates are read by nobody and kept unchanged. Lines before
// the first section and lines starting with ';' or '#' hold no keys. Names and values are Latin-1.
class IniFile
{
public:
    IniFile() = default;
    // Lines may end with CR LF, LF alone or CR alone; a last line without an end counts as a
    // line. Each line keeps its own end for the save, so that a file edited on this system stays
    // as its editor wrote it. A leading UTF-8 byte order mark belongs to no line and is kept.
    explicit IniFile(const QByteArray &content);

    // The lines of content as the constructor takes them: without a leading byte order mark and
    // without their ends.
    static std::vector<QByteArray> splitLines(const QByteArray &content);

    // A missing file gives an empty document; nullopt means the path exists but cannot be read
    // (no permission, or no regular file: a directory, a FIFO, a device), so that a save does not
    // replace a file it never saw. A symbolic link counts as what it points to.
    static std::optional<IniFile> load(const QString &path);

    // The text after the first '=' of the key's line, untrimmed; defaultValue when there is none.
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;

    // Replaces everything after the '=' of the key's line. A missing key goes after the last key
    // line of its section (after the header when it has none); a missing section goes at the end.
    // A new line ends with CR LF, and so does a last line without an end that it follows.
    void setValue(const QString &section, const QString &key, const QString &value);

    // The byte order mark if the document had one, then every line followed by its end.
    QByteArray toBytes() const;

    // Writes a temporary file beside path and renames it over path, keeping an existing file's
    // owner (where this process may set it) and mode; on failure the old file is left whole and
    // false is returned. Anything but a regular file in path's place is left alone, and false
    // returned. An existing file in a folder where no file can be created is written in place; a
    // failure part way then leaves it damaged, since there is nowhere else to write.
    bool save(const QString &path) const;

private:
    struct Range
    {
        std::size_t header = 0; // index of the section's header line
        std::size_t end = 0;    // one past the section's last line
    };

    struct Line
    {
        QByteArray text;
        QByteArray end; // CR LF, LF, CR, or nothing for a last line without an end
    };

    static std::vector<Line> parseLines(const QByteArray &content);
    void insertLine(std::size_t at, const QByteArray &text);
    std::optional<Range> findSection(const QString &section) const;
    std::optional<std::size_t> findKey(const Range &range, const QString &key) const;

    bool m_byteOrderMark = false;
    std::vector<Line> m_lines;
};
