/*
 * Imports result documents from files and ranks them beside this machine's best time. Each
 * document read ends in one of three places: the list of refused ones, the list of those not
 * comparable, or the stored comparable ones. The ranking is derived from the stored ones, the
 * filter and the own best time, and is rebuilt whenever one of these changes. Comparable documents
 * that miss the filter are merely counted, so they turn up once a fitting filter is set.
 */
#include "app/OtherMachinesPanel.h"

#include "app/RankingChart.h"
#include "app/RefusalText.h"
#include "runs/RoundComparisonText.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

const QString ChooseCounts = QStringLiteral("Für die Rangliste oben Stellen und Prozesse wählen.");

QString Machine(const QString &host, const QString &processor)
{
    return (host.isEmpty() ? QStringLiteral("unbekannter Rechner") : host) + QStringLiteral(" – ") +
           processor;
}

QString WorkersText(int workers)
{
    return workers == 1 ? QStringLiteral("1 Prozess") : QStringLiteral("%1 Prozesse").arg(workers);
}

// The digit count each document of a file names, in the order ReadResultDocuments reads them.
std::vector<std::optional<int>> DigitCounts(const QByteArray &json)
{
    const QJsonDocument parsed = QJsonDocument::fromJson(json);
    // A file holding one object counts as a list of one. Text that does not parse yields an empty
    // object, and so one entry without a count.
    const QJsonArray elements = parsed.isArray() ? parsed.array() : QJsonArray{parsed.object()};
    std::vector<std::optional<int>> counts;
    for (const QJsonValue &element : elements) {
        const QJsonValue digits = element.toObject().value(QLatin1StringView("digits"));
        // A missing count, or one written as a string, gives no value rather than 0.
        counts.push_back(digits.isDouble() ? std::optional(digits.toInt()) : std::nullopt);
    }
    return counts;
}

// Two lists run side by side: the reason at k goes with the worker entry at k, and value()
// supplies a default where the second list is shorter.
QString ReasonsText(const ResultDocument &document)
{
    QStringList reasons;
    for (qsizetype k = 0; k < document.notComparable.size(); ++k)
        reasons << ComparisonReasonText(
            {document.notComparable[k], document.notComparableWorkers.value(k)});
    return reasons.join(QStringLiteral("; "));
}

// Takes the field as a member pointer, so that digits and workers share the code. The set sorts
// and removes repeats: 1000, 100, 1000 becomes 100, 1000.
std::vector<int> Counts(const std::vector<ResultDocument> &documents, int ResultDocument::*field)
{
    std::set<int> counts;
    for (const ResultDocument &document : documents)
        counts.insert(document.*field);
    return {counts.begin(), counts.end()};
}

QTreeWidget *List(const QStringList &headers, const QString &name)
{
    auto *list = new QTreeWidget;
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAccessibleName(name);
    list->header()->setStretchLastSection(true);
    return list;
}

// Making the content the label's buddy lets the letter marked with & in the title move the
// keyboard focus to it.
QWidget *Titled(const QString &title, QWidget *content)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title);
    label->setBuddy(content);
    layout->addWidget(label);
    layout->addWidget(content);
    return box;
}

} // namespace

OtherMachinesPanel::OtherMachinesPanel(WindowServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    auto *importButton = new QPushButton(QStringLiteral("&Importieren…"));
    importButton->setObjectName(QStringLiteral("import"));
    connect(importButton, &QPushButton::clicked, this, &OtherMachinesPanel::chooseAndImport);
    m_heading = new QLabel;
    m_heading->setWordWrap(true);
    m_ranking = new RankingChart;
    auto *rankingArea = new QScrollArea;
    rankingArea->setWidget(m_ranking);
    rankingArea->setWidgetResizable(true);
    m_elsewhere = new QLabel;
    m_elsewhere->setWordWrap(true);
    m_elsewhere->hide();
    m_refused = List({QStringLiteral("Datei"), QStringLiteral("Grund")},
                     QStringLiteral("Abgelehnte Dokumente"));
    m_notComparable =
        List({QStringLiteral("Datei"), QStringLiteral("Rechner"), QStringLiteral("Stellen"),
              QStringLiteral("Prozesse"), QStringLiteral("Gründe")},
             QStringLiteral("Nicht vergleichbare Ergebnisse"));

    auto *top = new QHBoxLayout;
    top->addWidget(importButton);
    top->addWidget(m_heading, 1);
    auto *splitter = new QSplitter(Qt::Vertical);
    auto *rankingBox = new QWidget;
    auto *rankingLayout = new QVBoxLayout(rankingBox);
    rankingLayout->setContentsMargins(0, 0, 0, 0);
    rankingLayout->addWidget(rankingArea);
    rankingLayout->addWidget(m_elsewhere);
    splitter->addWidget(rankingBox);
    splitter->addWidget(Titled(QStringLiteral("A&bgelehnte Dokumente:"), m_refused));
    splitter->addWidget(
        Titled(QStringLiteral("&Nicht vergleichbare Ergebnisse:"), m_notComparable));
    // The ranking is what the tab is for: it takes three fifths from the start, as the lists'
    // size hints would leave it a row or two; the splitter scales these to its height.
    splitter->setSizes({300, 100, 100});
    splitter->setStretchFactor(0, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    // Comes last, because it writes to the heading, the ranking and the label below it, which must
    // exist by then.
    showRanking();
}

void OtherMachinesPanel::setFilter(const RoundFilter &filter)
{
    m_filter = filter;
    showRanking();
}

void OtherMachinesPanel::setOwnBest(std::optional<StoredRound> best)
{
    m_ownBest = std::move(best);
    showRanking();
}

// The dialog is reached through the services handed in, so importing itself needs no dialog:
// importFiles() can be called directly with names.
void OtherMachinesPanel::chooseAndImport()
{
    importFiles(
        m_services.chooseFilesToOpen(this, QStringLiteral("Ergebnisse anderer Rechner importieren"),
                                     QStringLiteral("JSON-Dokumente (*.json);;Alle Dateien (*)")));
}

void OtherMachinesPanel::importFiles(const QStringList &fileNames)
{
    for (const QString &fileName : fileNames)
        importFile(fileName);
    // Widths are fitted once, after all files are in. The last column is left out, as it stretches
    // to fill the rest.
    for (QTreeWidget *list : {m_refused, m_notComparable})
        for (int column = 0; column < list->columnCount() - 1; ++column)
            list->resizeColumnToContents(column);
    showRanking();
    // Sent once per call, even if every file was refused or the list was empty. By now
    // digitCounts() and workerCounts() cover the new documents, so a receiver can read them
    // straight away.
    emit documentsImported();
}

std::vector<int> OtherMachinesPanel::digitCounts() const
{
    return Counts(m_comparable, &ResultDocument::digits);
}

std::vector<int> OtherMachinesPanel::workerCounts() const
{
    return Counts(m_comparable, &ResultDocument::workers);
}

void OtherMachinesPanel::importFile(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    QFile file(fileName);
    // An unreadable file becomes a row among the refused ones, and the import goes on with the
    // next file.
    if (!file.open(QIODevice::ReadOnly)) {
        addRefused(name, QStringLiteral("die Datei ist nicht lesbar: %1").arg(file.errorString()));
        return;
    }
    const QByteArray json = file.readAll();
    const std::vector<ReadDocument> documents = ReadResultDocuments(json);
    // Read separately from the same bytes, because a refused entry has no document to take its
    // digit count from. The two lists are matched by index, and an entry beyond the end of this
    // one gets no count.
    const std::vector<std::optional<int>> digits = DigitCounts(json);
    for (std::size_t k = 0; k < documents.size(); ++k) {
        // Numbered from 1 and only where a file holds several: the third document of a.json is
        // shown as "a.json (Nr. 3)".
        const QString source =
            documents.size() == 1 ? name : QStringLiteral("%1 (Nr. %2)").arg(name).arg(k + 1);
        if (documents[k].document)
            addDocument(source, *documents[k].document);
        else
            addRefused(source,
                       RefusalText(documents[k], k < digits.size() ? digits[k] : std::nullopt));
    }
}

void OtherMachinesPanel::addRefused(const QString &source, const QString &reason)
{
    m_refused->addTopLevelItem(new QTreeWidgetItem({source, reason}));
}

void OtherMachinesPanel::addDocument(const QString &source, const ResultDocument &document)
{
    // Documents with any reason against them stop here, so they enter neither the ranking nor the
    // counts offered for the filter.
    if (!document.notComparable.isEmpty()) {
        m_notComparable->addTopLevelItem(new QTreeWidgetItem(
            {source, Machine(document.host, document.processor), QString::number(document.digits),
             QString::number(document.workers), ReasonsText(document)}));
        return;
    }
    // Compares whole documents, so importing the same file again does not rank its results twice.
    if (std::find(m_comparable.begin(), m_comparable.end(), document) == m_comparable.end())
        m_comparable.push_back(document);
}

void OtherMachinesPanel::showRanking()
{
    // Both counts are needed, as times are ranked only among equal ones. Until then the old times
    // are cleared and the chart and heading ask for the choice.
    if (!m_filter.digits || !m_filter.workers) {
        m_heading->setText(ChooseCounts);
        m_ranking->setTimes({});
        m_ranking->setNote(ChooseCounts);
        m_elsewhere->hide();
        return;
    }
    m_heading->setText(QStringLiteral("Rangliste für %1 Stellen und %2")
                           .arg(*m_filter.digits)
                           .arg(WorkersText(*m_filter.workers)));
    std::vector<RankedTime> times;
    // The own time goes in first, flagged as this machine's. A round given to setOwnBest() must
    // have its mean set, as it is dereferenced here; its digits and workers are not compared with
    // the filter, so the caller has to pass one that fits.
    if (m_ownBest)
        times.push_back(
            {Machine(m_ownBest->host, m_ownBest->processor) + QStringLiteral(" (dieser Rechner)"),
             *m_ownBest->meanSeconds, true});
    // Counts the imported results the ranking leaves out. Both numbers must match: with 1000
    // digits and 4 workers chosen, a result for 1000 digits and 2 workers is counted here.
    int elsewhere = 0;
    for (const ResultDocument &document : m_comparable) {
        if (document.digits == *m_filter.digits && document.workers == *m_filter.workers)
            times.push_back({Machine(document.host, document.processor), document.meanSeconds});
        else
            ++elsewhere;
    }
    m_ranking->setTimes(std::move(times));
    m_ranking->setNote(QStringLiteral(
        "Noch keine Ergebnisse für diese Stellen und Prozesse. „Importieren…“ liest JSON-Dokumente "
        "von nolvak-cli (--json) und Exporte des Verlaufs anderer Rechner ein."));
    // For zero the plural text is set as well, but the label is then hidden.
    m_elsewhere->setText(
        elsewhere == 1
            ? QStringLiteral(
                  "Ein weiteres eingelesenes Ergebnis gilt anderen Stellen oder Prozessen.")
            : QStringLiteral("%1 weitere eingelesene Ergebnisse gelten anderen Stellen oder "
                             "Prozessen.")
                  .arg(elsewhere));
    m_elsewhere->setVisible(elsewhere > 0);
}
