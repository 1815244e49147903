#pragma once

#include "app/HistoryFilterModel.h"
#include "app/HistoryTableModel.h"
#include "app/StandingReader.h"
#include "app/WindowServices.h"
#include "runs/ResultsDatabase.h"

#include <QWidget>

#include <functional>

class MeanChart;
class MeanTable;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

// The history's tab "Eigene Läufe": the rounds of the results database in a table, the mean times
// of the chosen digit count and worker count as a chart (or, for screen readers, a table), and
// deleting and exporting the rounds. It reads the rounds without their results, so that
// thousands show at once, and their standings after, on a thread of their own.
class OwnRoundsPanel : public QWidget
{
    Q_OBJECT

public:
    OwnRoundsPanel(const QString &databaseFile, WindowServices services, QWidget *parent = nullptr);

    void setFilter(const RoundFilter &filter);
    const HistoryTableModel &rounds() const { return m_rounds; }
    const HistoryFilterModel &shownRounds() const { return m_shown; }
    QTableView &table() const { return *m_table; }
    MeanChart &chart() const { return *m_chart; }
    MeanTable &meanTable() const { return *m_meanTable; }

    // Reads the rounds anew: some were stored since.
    void reload() { readRounds(); }
    // Deletes the selected rounds once the user confirms it.
    void removeSelected();
    // The selected rounds, or every round shown where none is selected, to a file the user
    // chooses: as CSV, or as an array of nolvak-cli's JSON documents.
    void exportCsv();
    void exportJson();

signals:
    // Rounds were deleted, or their standings came in.
    void roundsChanged();

private:
    void readRounds();
    void takeStandings(const std::vector<RoundStanding> &standings, const QString &problem);
    void showChart();
    void updateButtons();
    // The rounds the user chose, in the table's order: the selected ones, else every one shown.
    std::vector<qint64> chosenIds() const;
    std::vector<qint64> selectedIds() const;
    void exportRounds(const QString &caption, const QString &filter, const QString &suffix,
                      const std::function<QByteArray(const std::vector<StoredRound> &)> &content);
    void showProblem(const QString &text);

    WindowServices m_services;
    ResultsDatabase m_database;
    HistoryTableModel m_rounds;
    HistoryFilterModel m_shown{m_rounds};
    StandingReader m_standingReader;
    QString m_standingProblem;
    QTableView *m_table = nullptr;
    QLabel *m_problem = nullptr;
    QCheckBox *m_asTable = nullptr;
    MeanChart *m_chart = nullptr;
    MeanTable *m_meanTable = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_exportCsv = nullptr;
    QPushButton *m_exportJson = nullptr;
};
