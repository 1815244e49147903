/*
 * Carries three control values between the window and one INI section. A restore loads the file,
 * trims and parses each stored text, clamps the result to its range and falls back to the caller's
 * values. A save loads the file again and replaces its own four keys in that fresh copy, so lines
 * changed since the restore survive. The two meet in the flags: before the first restore a save
 * writes nothing yet returns true.
 */
#include "env/FormStorage.h"

#include "env/DigitCount.h"
#include "env/IniFile.h"
#include "env/TrimmedOfControls.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString Section = QStringLiteral("TMainPI");
const QString FormVersionKey = QStringLiteral("FormVersion");
const QString Edit1Key = QStringLiteral("edit1_Value");
const QString ComboBox2Key = QStringLiteral("ComboBox2_ItemIndex");
const QString PisetsKey = QStringLiteral("Pisets_ItemIndex");

// Far beyond every int, and small enough that one more digit cannot overflow.
constexpr qint64 Saturation = qint64(1) << 40;

std::optional<qint64> ReadInteger(const QString &text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        ++i;
    int base = 10;
    // At least one character must follow the prefix; a bare "0x" stays decimal and is refused at
    // its 'x'.
    if (text.size() - i > 2 && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Starting at base lets one test refuse both a character that is no digit and a
        // hexadecimal letter in a decimal number.
        int digit = base;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit >= base)
            return std::nullopt;
        magnitude = std::min(magnitude * base + digit, Saturation);
    }
    return negative ? -magnitude : magnitude;
}

int ClampedToInt(qint64 value, int low = std::numeric_limits<int>::min(),
                 int high = std::numeric_limits<int>::max())
{
    // Clamping comes before the narrowing cast: a saturated 2^40 gives the upper limit, while
    // casting it first would give 0.
    return static_cast<int>(std::clamp<qint64>(value, low, high));
}

} // namespace

FormStorage::FormStorage(QString iniFileName) : m_fileName(std::move(iniFileName)) {}

StoredControls FormStorage::RestoreSettings(const StoredControls &current)
{
    m_savedFlag = false;
    StoredControls result = current;
    // An unreadable file reads like a missing one: every control keeps its value.
    const IniFile ini = IniFile::load(m_fileName).value_or(IniFile());
    // For a missing key the current value goes out as text and is parsed back to the same number,
    // so nullopt here means stored text that is no integer.
    const auto stored = [&ini](const QString &key, int currentValue) {
        return ReadInteger(
            TrimmedOfControls(ini.value(Section, key, QString::number(currentValue))));
    };
    // A FormVersion that is no integer counts as 0 and lets the values through.
    if (stored(FormVersionKey, 0).value_or(0) >= 0) {
        if (const auto digits = stored(Edit1Key, current.edit1Value))
            result.edit1Value = ClampedToInt(*digits, MinimumDigitCount, MaximumDigitCount);
        result.comboBox2ItemIndex =
            ClampedToInt(stored(ComboBox2Key, current.comboBox2ItemIndex).value_or(0));
        result.pisetsItemIndex =
            ClampedToInt(stored(PisetsKey, current.pisetsItemIndex).value_or(0));
    }
    m_restoredFlag = true;
    return result;
}

bool FormStorage::SaveSettings(const StoredControls &current)
{
    if (!m_restoredFlag)
        return true;
    if (m_createFolder && !QDir().mkpath(QFileInfo(m_fileName).absolutePath()))
        return false;
    auto ini = IniFile::load(m_fileName);
    if (!ini)
        return false;
    ini->setValue(Section, FormVersionKey, QStringLiteral("0"));
    ini->setValue(Section, Edit1Key, QString::number(current.edit1Value));
    ini->setValue(Section, ComboBox2Key, QString::number(current.comboBox2ItemIndex));
    ini->setValue(Section, PisetsKey, QString::number(current.pisetsItemIndex));
    if (!ini->save(m_fileName))
        return false;
    m_savedFlag = true;
    return true;
}
