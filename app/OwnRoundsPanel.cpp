/*
 * Shows the database's rounds in a sorted, filtered table with the mean times of the chosen counts
 * beneath it, and deletes or exports rounds. Data arrives in two steps: readRounds fills m_rounds
 * without results and queues the StandingReader, whose read signal hands the standings to
 * takeStandings; until then showChart has a note to show instead of means. The table sees m_rounds
 * through m_shown, so a table row must be mapped to its source row before m_rounds is asked for
 * it. Deleting and exporting go by round ids, which stay valid while rows are sorted, filtered or
 * replaced.
 */
#include "app/OwnRoundsPanel.h"

#include "app/MeanChart.h"
#include "app/MeanTable.h"
#include "runs/HistoryCsv.h"
#include "runs/ReportJson.h"
#include "runs/ResultDocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

const QString Caption = QStringLiteral("Verlauf");
// Given to newestRounds as the number of rounds wanted, so that in practice the count cuts none
// off.
constexpr int EveryRound = std::numeric_limits<int>::max();

// German needs a different sentence for one round, not just another number: 1 asks "Soll der
// markierte Lauf …", 3 asks "Sollen die 3 markierten Läufe …".
QString RemoveQuestion(std::size_t count)
{
    return count == 1 ? QStringLiteral("Soll der markierte Lauf aus dem Verlauf gelöscht werden?")
                      : QStringLiteral("Sollen die %1 markierten Läufe aus dem Verlauf gelöscht "
                                       "werden?")
                            .arg(count);
}

// A single round is wrapped in an array too, so the file has the same shape for one round as for
// many.
QByteArray JsonDocuments(const std::vector<StoredRound> &rounds)
{
    QJsonArray documents;
    for (const StoredRound &round : rounds)
        documents.append(StoredRoundDocument(round));
    return ReportJson(QJsonDocument(documents));
}

// Waits with the busy cursor for as long as it lives.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. A copy would
    // restore a second time and take off a cursor set elsewhere.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

OwnRoundsPanel::OwnRoundsPanel(const QString &databaseFile, WindowServices services,
                               QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_database(databaseFile),
      m_standingReader(databaseFile)
{
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->hide();

    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("rounds"));
    m_table->setAccessibleName(QStringLiteral("Gespeicherte Läufe"));
    m_table->setModel(&m_shown);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // resizeColumnsToContents measures up to this many rows rather than all of them, which keeps
    // it quick with thousands of rounds.
    m_table->horizontalHeader()->setResizeContentsPrecision(200);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(HistoryTableModel::Date, Qt::DescendingOrder);

    m_chart = new MeanChart;
    m_meanTable = new MeanTable;
    auto *chartStack = new QStackedWidget;
    chartStack->addWidget(m_chart);
    chartStack->addWidget(m_meanTable);
    m_asTable = new QCheckBox(QStringLiteral("Mittelwerte als &Tabelle"));
    // The check box's false and true become the stack's indexes 0 and 1, so the chart must be
    // added before the table.
    connect(m_asTable, &QCheckBox::toggled, chartStack, &QStackedWidget::setCurrentIndex);

    m_asTable->setObjectName(QStringLiteral("meanAsTable"));
    m_remove = new QPushButton(QStringLiteral("&Löschen…"));
    m_remove->setObjectName(QStringLiteral("remove"));
    m_exportCsv = new QPushButton(QStringLiteral("Als &CSV exportieren…"));
    m_exportCsv->setObjectName(QStringLiteral("exportCsv"));
    m_exportJson = new QPushButton(QStringLiteral("Als &JSON exportieren…"));
    m_exportJson->setObjectName(QStringLiteral("exportJson"));
    connect(m_remove, &QPushButton::clicked, this, &OwnRoundsPanel::removeSelected);
    connect(m_exportCsv, &QPushButton::clicked, this, &OwnRoundsPanel::exportCsv);
    connect(m_exportJson, &QPushButton::clicked, this, &OwnRoundsPanel::exportJson);
    auto *removeKey = new QAction(m_table);
    removeKey->setShortcut(QKeySequence::Delete);
    // Delete acts only while the table itself has the focus, so the key keeps its usual meaning in
    // other controls. The action stays enabled without a selection; removeSelected then returns at
    // once.
    removeKey->setShortcutContext(Qt::WidgetShortcut);
    connect(removeKey, &QAction::triggered, this, &OwnRoundsPanel::removeSelected);
    m_table->addAction(removeKey);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_table);
    splitter->addWidget(chartStack);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_asTable);
    buttons->addStretch(1);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_exportCsv);
    buttons->addWidget(m_exportJson);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_problem);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // The view gets its selection model from setModel, so this connection has to come after that
    // call; a later setModel would need it made anew.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OwnRoundsPanel::updateButtons);
    connect(&m_shown, &QAbstractItemModel::rowsInserted, this, &OwnRoundsPanel::updateButtons);
    connect(&m_shown, &QAbstractItemModel::rowsRemoved, this, &OwnRoundsPanel::updateButtons);
    // A reset clears the selection without a selectionChanged signal, so without this connection
    // the delete button could stay enabled with nothing selected.
    connect(&m_shown, &QAbstractItemModel::modelReset, this, &OwnRoundsPanel::updateButtons);
    connect(&m_standingReader, &StandingReader::read, this, &OwnRoundsPanel::takeStandings);

    // Comes after the widgets and connections exist: a failed read writes to m_problem, and a good
    // one resizes the table's columns.
    readRounds();
    // readRounds does not touch the chart. The standings cannot have come in yet, as their reader
    // starts from the event loop, so this call gives the chart its first note.
    showChart();
    updateButtons();
}

// Fills the table at once and leaves the standings to a zero timer, which fires when control is
// back in the event loop. The reader is the timer's context object, so a panel destroyed before
// then takes the pending start with it. A database that is not open ends the method before
// m_rounds is touched; a notice is shown but does not stop the reading.
void OwnRoundsPanel::readRounds()
{
    if (!m_database.isOpen()) {
        showProblem(QStringLiteral("Der Verlauf ist nicht lesbar: %1.").arg(m_database.problem()));
        return;
    }
    if (!m_database.notice().isEmpty())
        showProblem(QStringLiteral("Hinweis: %1.").arg(m_database.notice()));
    QString problem;
    m_rounds.setRounds(
        m_database.newestRounds(EveryRound, problem, {}, ResultsDatabase::Content::WithoutResults));
    if (!problem.isEmpty()) {
        showProblem(QStringLiteral("Der Verlauf ist nicht lesbar: %1.").arg(problem));
        return;
    }
    m_table->resizeColumnsToContents();
    // Once the table is shown: the read would slow its first paint.
    if (m_rounds.rowCount() > 0)
        QTimer::singleShot(0, &m_standingReader, &StandingReader::start);
}

void OwnRoundsPanel::takeStandings(const std::vector<RoundStanding> &standings,
                                   const QString &problem)
{
    // Stored before showChart runs, which reads it. A later read without a problem stores an empty
    // text, and the chart shows means again.
    m_standingProblem = problem;
    if (!problem.isEmpty())
        showProblem(QStringLiteral("Die Ergebnisse der Läufe sind nicht lesbar: %1.").arg(problem));
    m_rounds.setStandings(standings);
    showChart();
    emit roundsChanged();
}

void OwnRoundsPanel::setFilter(const RoundFilter &filter)
{
    // The filter must be set first, because showChart takes the counts from m_shown.
    m_shown.setFilter(filter);
    showChart();
}

// Ends with either a note or points, never both. The notes are tried in order: a missing count
// comes first, as no mean can be chosen without both, then a failed read, then one still under
// way. A failed read must be asked about before hasStandings, or it could be told as still
// running.
void OwnRoundsPanel::showChart()
{
    const RoundFilter &filter = m_shown.filter();
    std::vector<MeanPoint> points;
    QString note;
    if (!filter.digits || !filter.workers)
        note = QStringLiteral("Für den Verlauf der Mittelwerte oben Stellen und Prozesse wählen.");
    else if (!m_standingProblem.isEmpty())
        note = QStringLiteral("Die Ergebnisse der Läufe sind nicht lesbar: %1.")
                   .arg(m_standingProblem);
    else if (!m_rounds.hasStandings())
        note = QStringLiteral("Die Ergebnisse der Läufe werden gelesen …");
    else
        points = m_rounds.meanPoints(filter);
    if (note.isEmpty() && points.empty())
        note = QStringLiteral("Keine Läufe mit diesen Stellen und Prozessen.");
    m_chart->setNote(note);
    m_chart->setPoints(std::move(points));
    // points was moved into the chart above, so the table takes the chart's copy; both then show
    // the same means.
    m_meanTable->setPoints(m_chart->points());
}

void OwnRoundsPanel::updateButtons()
{
    // Deleting needs a selection, whereas exporting needs only a shown row, because chosenIds
    // falls back to all shown rounds.
    m_remove->setEnabled(m_table->selectionModel()->hasSelection());
    const bool anyShown = m_shown.rowCount() > 0;
    m_exportCsv->setEnabled(anyShown);
    m_exportJson->setEnabled(anyShown);
}

std::vector<qint64> OwnRoundsPanel::selectedIds() const
{
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // selectedRows promises no order. Sorted by table row, a click on row 5 and then on row 2
    // yields the id of row 2 first.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<qint64> ids;
    for (const QModelIndex &row : rows)
        ids.push_back(m_rounds.round(m_shown.mapToSource(row).row()).id);
    return ids;
}

std::vector<qint64> OwnRoundsPanel::chosenIds() const
{
    std::vector<qint64> ids = selectedIds();
    if (!ids.empty())
        return ids;
    // Walks the rows of m_shown, so the ids follow the table's present sorting and leave out
    // rounds the filter hides.
    for (int row = 0; row < m_shown.rowCount(); ++row)
        ids.push_back(m_rounds.round(m_shown.mapToSource(m_shown.index(row, 0)).row()).id);
    return ids;
}

void OwnRoundsPanel::removeSelected()
{
    // Taken before the question opens: exec runs an event loop in which standings may come in and
    // change the table, but ids still name the rounds the user was asked about.
    const std::vector<qint64> ids = selectedIds();
    if (ids.empty())
        return;
    QMessageBox question(QMessageBox::Question, Caption, RemoveQuestion(ids.size()),
                         QMessageBox::NoButton, this);
    question.setInformativeText(QStringLiteral("Das lässt sich nicht rückgängig machen."));
    QPushButton *remove = question.addButton(QStringLiteral("Löschen"), QMessageBox::AcceptRole);
    QPushButton *keep = question.addButton(QStringLiteral("Behalten"), QMessageBox::RejectRole);
    // Both Return and Escape keep the rounds, so deleting takes a deliberate choice of the other
    // button.
    question.setDefaultButton(keep);
    question.setEscapeButton(keep);
    question.exec();
    if (question.clickedButton() != remove)
        return;
    // The database goes first. If it reports a problem, the table is left unchanged and goes on
    // showing the rounds.
    if (const QString problem = m_database.remove(ids); !problem.isEmpty()) {
        QMessageBox::critical(
            this, Caption,
            QStringLiteral("Die Läufe konnten nicht gelöscht werden: %1.").arg(problem));
        return;
    }
    // Takes the rounds out of the model without reading the database again; the chart follows,
    // since its means may have included them.
    m_rounds.removeRounds({ids.begin(), ids.end()});
    showChart();
    emit roundsChanged();
}

void OwnRoundsPanel::exportCsv()
{
    exportRounds(QStringLiteral("Als CSV exportieren"), QStringLiteral("CSV-Dateien (*.csv)"),
                 QStringLiteral("csv"), HistoryCsv);
}

void OwnRoundsPanel::exportJson()
{
    exportRounds(QStringLiteral("Als JSON exportieren"), QStringLiteral("JSON-Dokumente (*.json)"),
                 QStringLiteral("json"), JsonDocuments);
}

void OwnRoundsPanel::exportRounds(
    const QString &caption, const QString &filter, const QString &suffix,
    const std::function<QByteArray(const std::vector<StoredRound> &)> &content)
{
    const std::vector<qint64> ids = chosenIds();
    if (ids.empty())
        return;
    QString fileName = m_services.chooseFileToSave(this, caption, filter);
    if (fileName.isEmpty())
        return;
    // A name without a suffix gets the format's own: "runs" becomes "runs.csv", while "runs.txt"
    // stays as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += u'.' + suffix;

    const BusyCursor busy;
    // Read whole: the files tell what each round's results came to.
    std::unordered_map<qint64, std::size_t> places;
    // Maps each id to its position in the table's order, because the database returns rounds in
    // its own order. With ids 7, 3, 9, the rounds 9 and 7 land in places 2 and 0; if 3 is gone,
    // place 1 stays empty and the file holds 7, then 9.
    for (std::size_t k = 0; k < ids.size(); ++k)
        places.emplace(ids[k], k);
    std::vector<std::optional<StoredRound>> placed(ids.size());
    QString problem;
    for (StoredRound &round : m_database.newestRounds(EveryRound, problem, m_shown.filter(),
                                                      ResultsDatabase::Content::Whole))
        if (const auto place = places.find(round.id); place != places.end())
            placed[place->second] = std::move(round);
    // Nothing has been written yet, so a failed read leaves a file of that name as it was.
    if (!problem.isEmpty()) {
        QMessageBox::critical(this, Caption,
                              QStringLiteral("Die Läufe sind nicht lesbar: %1.").arg(problem));
        return;
    }
    std::vector<StoredRound> rounds;
    for (std::optional<StoredRound> &round : placed)
        if (round) // another program may have deleted it meanwhile
            rounds.push_back(std::move(*round));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or write does not destroy an existing export.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content(rounds)) < 0 || !file.commit())
        QMessageBox::critical(this, Caption,
                              QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2.")
                                  .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

void OwnRoundsPanel::showProblem(const QString &text)
{
    // One label serves notices and failures, so a later text replaces an earlier one.
    m_problem->setText(text);
    m_problem->show();
}
