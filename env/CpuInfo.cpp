/*
 * Reads /proc/cpuinfo in one pass, line by line, and keeps the first model name, whether sockets
 * are stated, and the names of the distinct ARM cores. An implementer line is remembered until the
 * part line of the same block arrives; the pair is then looked up in the table of known cores.
 * Pairs that do not parse or are not in the table are skipped without ending the pass.
 */
#include "env/CpuInfo.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Name points to a string literal, so an entry owns nothing and the whole table can be constexpr.
struct CorePart
{
    unsigned int Implementer;
    unsigned int Part;
    const char *Name;
};

// The cores of common boards, laptops and servers; the numbers are those Linux's
// arch/arm64/include/asm/cputype.h gives them.
constexpr CorePart CoreParts[] = {
    {0x41, 0xd03, "ARM Cortex-A53"},
    {0x41, 0xd04, "ARM Cortex-A35"},
    {0x41, 0xd05, "ARM Cortex-A55"},
    {0x41, 0xd07, "ARM Cortex-A57"},
    {0x41, 0xd08, "ARM Cortex-A72"},
    {0x41, 0xd09, "ARM Cortex-A73"},
    {0x41, 0xd0a, "ARM Cortex-A75"},
    {0x41, 0xd0b, "ARM Cortex-A76"},
    {0x41, 0xd0c, "ARM Neoverse N1"},
    {0x41, 0xd0d, "ARM Cortex-A77"},
    {0x41, 0xd40, "ARM Neoverse V1"},
    {0x41, 0xd41, "ARM Cortex-A78"},
    {0x41, 0xd44, "ARM Cortex-X1"},
    {0x41, 0xd46, "ARM Cortex-A510"},
    {0x41, 0xd47, "ARM Cortex-A710"},
    {0x41, 0xd48, "ARM Cortex-X2"},
    {0x41, 0xd49, "ARM Neoverse N2"},
    {0x41, 0xd4d, "ARM Cortex-A715"},
    {0x41, 0xd4e, "ARM Cortex-X3"},
    {0x41, 0xd4f, "ARM Neoverse V2"},
    {0x51, 0x800, "Qualcomm Kryo 2XX Gold"},
    {0x51, 0x801, "Qualcomm Kryo 2XX Silver"},
    {0x51, 0x803, "Qualcomm Kryo 3XX Silver"},
    {0x51, 0x804, "Qualcomm Kryo 4XX Gold"},
    {0x51, 0x805, "Qualcomm Kryo 4XX Silver"},
    {0x61, 0x022, "Apple M1 Icestorm"},
    {0x61, 0x023, "Apple M1 Firestorm"},
    {0x61, 0x024, "Apple M1 Pro Icestorm"},
    {0x61, 0x025, "Apple M1 Pro Firestorm"},
    {0x61, 0x028, "Apple M1 Max Icestorm"},
    {0x61, 0x029, "Apple M1 Max Firestorm"},
    {0x61, 0x032, "Apple M2 Blizzard"},
    {0x61, 0x033, "Apple M2 Avalanche"},
};

// The kernel writes these fields in hexadecimal with a 0x prefix.
std::optional<unsigned int> ParseNumber(const QString &text)
{
    bool ok = false;
    // Base 0 lets the prefix choose the radix, so "0xd08" gives 3336. Empty text fails to parse,
    // which is how a part without an implementer is noticed.
    const unsigned int value = text.toUInt(&ok, 0);
    return ok ? std::optional<unsigned int>(value) : std::nullopt;
}

} // namespace

QString CpuPartName(unsigned int implementer, unsigned int part)
{
    const auto known =
        std::find_if(std::begin(CoreParts), std::end(CoreParts), [&](const CorePart &p) {
            // Both numbers must match, since each implementer numbers its parts independently of
            // the others.
            return p.Implementer == implementer && p.Part == part;
        });
    return known != std::end(CoreParts) ? QString::fromLatin1(known->Name) : QString();
}

CpuInfo ReadCpuInfo(const QString &path)
{
    CpuInfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    // /proc files report a size of 0, which rules out atEnd(); readAll() reads to the real end.
    const QString content = QString::fromUtf8(file.readAll());

    // Each logical processor's block names its implementer before its part.
    QString implementer;
    for (QStringView line : QStringView(content).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        // Skips the blank lines between blocks, where the index is -1, and lines with nothing
        // before the colon, where it is 0. Splitting at the first colon leaves later ones in the
        // value.
        if (colon <= 0)
            continue;
        const QStringView key = line.first(colon).trimmed();
        const QString value = line.sliced(colon + 1).trimmed().toString();
        if (key == u"model name" && info.ModelName.isEmpty()) {
            info.ModelName = value;
        } else if (key == u"physical id") {
            // Only the presence of the key counts; its value is not looked at.
            info.NamesSocket = true;
        } else if (key == u"processor") {
            // A new block starts here. Forgetting the implementer keeps a part from being paired
            // with the one of the block before.
            implementer.clear();
        } else if (key == u"CPU implementer") {
            implementer = value;
        } else if (key == u"CPU part") {
            const std::optional<unsigned int> implementerNumber = ParseNumber(implementer);
            const std::optional<unsigned int> part = ParseNumber(value);
            if (!implementerNumber || !part)
                continue;
            const QString name = CpuPartName(*implementerNumber, *part);
            // Four blocks with part 0xd03 followed by four with 0xd08, all of implementer 0x41,
            // leave two names: "ARM Cortex-A53", then "ARM Cortex-A72".
            if (!name.isEmpty() && !info.CoreNames.contains(name))
                info.CoreNames.append(name);
        }
    }
    return info;
}
