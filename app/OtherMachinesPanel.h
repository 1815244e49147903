#pragma once

#include "app/WindowServices.h"
#include "runs/ResultDocument.h"
#include "runs/ResultsDatabase.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QTreeWidget;
class RankingChart;

// The history's tab "Andere Rechner": other machines' results, imported from nolvak-cli's JSON
// documents and the history's own exports, ranked against this machine's best comparable round
// of the chosen digit count and worker count. Documents that fail their checks are listed with
// the reason, and those whose times are not comparable apart with theirs.
class OtherMachinesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OtherMachinesPanel(WindowServices services, QWidget *parent = nullptr);

    // The counts to rank; a missing one ranks nothing.
    void setFilter(const RoundFilter &filter);
    void setOwnBest(std::optional<StoredRound> best);
    // "Importieren…" asks for the files and imports them.
    void chooseAndImport();
    // Adds the files' documents to those imported before; a document already there is not
    // added again.
    void importFiles(const QStringList &fileNames);

    // The counts of the comparable documents imported, ascending.
    std::vector<int> digitCounts() const;
    std::vector<int> workerCounts() const;

    RankingChart &ranking() const { return *m_ranking; }
    // Of every file imported: the refused documents (file, reason) and the comparable ones (file,
    // machine, counts, reasons).
    const QTreeWidget &refusedList() const { return *m_refused; }
    const QTreeWidget &notComparableList() const { return *m_notComparable; }

signals:
    void documentsImported();

private:
    void importFile(const QString &fileName);
    void addRefused(const QString &source, const QString &reason);
    void addDocument(const QString &source, const ResultDocument &document);
    void showRanking();

    WindowServices m_services;
    RoundFilter m_filter;
    std::optional<StoredRound> m_ownBest;
    std::vector<ResultDocument> m_comparable;
    QLabel *m_heading = nullptr;
    RankingChart *m_ranking = nullptr;
    QLabel *m_elsewhere = nullptr;
    QTreeWidget *m_refused = nullptr;
    QTreeWidget *m_notComparable = nullptr;
};
