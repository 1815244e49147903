/*
 * Builds the history dialog and keeps its two tabs in step with the two count choices at the top.
 * Whenever the rounds or the imported results change, the choices are filled again from both tabs
 * and the filter is then applied; choosing a count applies the filter alone. Applying it also
 * hands the fastest comparable own round to the other machines' tab. The dialog deletes itself
 * when closed, after storing its size.
 */
#include "app/HistoryDialog.h"

#include "app/OtherMachinesPanel.h"
#include "app/OwnRoundsPanel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <set>

namespace {

const QString Section = QStringLiteral("Verlauf");

// Caption and choice are made without a parent; they get the dialog as theirs when the row's
// layout is added to the dialog's own. The buddy makes the caption's mnemonic focus the choice.
QComboBox *CountChoice(const QString &label, QHBoxLayout &row)
{
    auto *choice = new QComboBox;
    choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *caption = new QLabel(label);
    caption->setBuddy(choice);
    row.addWidget(caption);
    row.addWidget(choice);
    return choice;
}

// "Alle" and each count of own rounds or imported results, keeping the chosen one where it is
// still there.
void Offer(QComboBox &choice, const std::vector<int> &own, const std::vector<int> &imported)
{
    std::set<int> counts(own.begin(), own.end());
    counts.insert(imported.begin(), imported.end());
    // Read before clear(), which drops the items and their data.
    const QVariant chosen = choice.currentData();
    // Without the blocker, clearing and refilling would run the filter on half-filled choices.
    const QSignalBlocker quiet(&choice);
    choice.clear();
    choice.addItem(QStringLiteral("Alle"));
    for (int count : counts)
        choice.addItem(QString::number(count), count);
    // With 1000 chosen and only 100 and 500 left, findData gives -1, and max turns that into 0,
    // "Alle".
    choice.setCurrentIndex(std::max(0, choice.findData(chosen)));
}

std::optional<int> Chosen(const QComboBox &choice)
{
    const QVariant count = choice.currentData();
    // "Alle" carries no data, so it yields no count and restricts nothing.
    return count.isValid() ? std::optional(count.toInt()) : std::nullopt;
}

} // namespace

HistoryDialog::HistoryDialog(WindowServices services, const SettingsLocation &settings,
                             QWidget *parent)
    : QDialog(parent), m_size(settings, Section)
{
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(QStringLiteral("Verlauf"));
    setSizeGripEnabled(true);

    auto *countRow = new QHBoxLayout;
    m_digits = CountChoice(QStringLiteral("&Stellen:"), *countRow);
    m_workers = CountChoice(QStringLiteral("&Prozesse:"), *countRow);
    countRow->addStretch(1);
    m_ownRounds = new OwnRoundsPanel(services.resultsFile, services);
    m_otherMachines = new OtherMachinesPanel(services);
    auto *tabs = new QTabWidget;
    tabs->addTab(m_ownRounds, QStringLiteral("&Eigene Läufe"));
    tabs->addTab(m_otherMachines, QStringLiteral("&Andere Rechner"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(countRow);
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);

    offerCounts();
    connect(m_digits, &QComboBox::currentIndexChanged, this, &HistoryDialog::applyFilter);
    connect(m_workers, &QComboBox::currentIndexChanged, this, &HistoryDialog::applyFilter);
    // Filling the choices is silent, so the filter must be applied explicitly: a chosen count may
    // have gone and fallen back to "Alle", and the rows themselves are new.
    const auto countsChanged = [this] {
        offerCounts();
        applyFilter();
    };
    connect(m_ownRounds, &OwnRoundsPanel::roundsChanged, this, countsChanged);
    connect(m_otherMachines, &OtherMachinesPanel::documentsImported, this, countsChanged);
    applyFilter();

    const QSize fallback(fontMetrics().averageCharWidth() * 140, fontMetrics().height() * 46);
    resize(m_size.read().value_or(fallback));
}

void HistoryDialog::Open(QPointer<HistoryDialog> &dialog, const WindowServices &services,
                         const SettingsLocation &settings, QWidget &parent)
{
    // The QPointer turns null once the closed dialog is deleted, so the next call makes a new one,
    // which reads the stored size. While the dialog is open, services and settings go unused.
    if (!dialog) {
        dialog = new HistoryDialog(services, settings, &parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The close button and the window's own closing both end here by way of reject().
void HistoryDialog::done(int result)
{
    // A size that cannot be written is only a size: the dialog opens at its default next time.
    m_size.write(size());
    QDialog::done(result);
}

void HistoryDialog::offerCounts()
{
    Offer(*m_digits, m_ownRounds->rounds().digitCounts(), m_otherMachines->digitCounts());
    Offer(*m_workers, m_ownRounds->rounds().workerCounts(), m_otherMachines->workerCounts());
}

void HistoryDialog::applyFilter()
{
    const RoundFilter filter{Chosen(*m_digits), Chosen(*m_workers)};
    m_ownRounds->setFilter(filter);
    m_otherMachines->setFilter(filter);
    // Follows the filter, so the own round compared against has the same digit and worker counts
    // as the results shown.
    m_otherMachines->setOwnBest(m_ownRounds->rounds().fastestComparable(filter));
}
