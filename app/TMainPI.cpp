/*
 * Runs the main window: it builds the controls and turns clicks and the workers' reports into
 * calls on m_round and the four columns. START waits for cancelled workers, resets the display and
 * starts the slots; a column's runStarted then switches the buttons and the progress timer on.
 * Each worker's end arrives in completeRun, which renews the summary and verdicts and, after the
 * last one, shows the conditions, enables copying and hands the round to m_history. The history's
 * answer comes back in showRecorded, matched to the display by m_runNumber.
 */
#include "app/TMainPI.h"

#include "app/Artwork.h"
#include "app/BevelLine.h"
#include "app/CompactComboStyle.h"
#include "app/DigitMemo.h"
#include "app/FixedSizeWindow.h"
#include "app/HistoryDialog.h"
#include "app/LiveToolTip.h"
#include "app/OwnRoundsPanel.h"
#include "app/PlaceWidget.h"
#include "app/PressOnReturn.h"
#include "app/ResultColumn.h"
#include "app/ShadowLabel.h"
#include "engine/SpigotKernels.h"
#include "env/DigitCount.h"
#include "env/LineBreak.h"
#include "runs/ResultReport.h"
#include "runs/Round.h"
#include "runs/RoundComparisonText.h"
#include "runs/RoundRecord.h"
#include "runs/RunConditionsText.h"
#include "runs/RunParameters.h"
#include "runs/RunSummary.h"
#include "runs/WorkerSlot.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QSysInfo>
#include <QThread>

#include <vector>

namespace {

// Ends in a blank because FormCreate appends the version panel's text to it to form
// m_programTitle.
const QString Caption = QStringLiteral("Nolvak Multicore PI Calculator ");
const QString Version = QStringLiteral("v1.01");

// Before the results database's own account, which names the file and the system's reason.
const QString HistoryText = QStringLiteral("Verlauf: ");
const QString NotRecordedText = QStringLiteral("Nicht im Verlauf gespeichert: ");
const QString ComparisonText = QStringLiteral("Vergleich: ");

// Applies what the workers queued and repaints. User input waits until the running handler has
// returned, so that a click cannot start a run in the middle of STOP.
void HandlePendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The hidden start commands of the slots sit outside the client area; the user never reaches them.
QPushButton *HiddenStartButton(QWidget *parent, const QString &name, const QRect &geometry,
                               const QString &text)
{
    auto *button = Place<QPushButton>(parent, name, geometry);
    button->setText(text);
    button->setEnabled(false);
    button->hide();
    return button;
}

QComboBox *Selector(QWidget *parent, const QString &name, const QRect &geometry,
                    const QStringList &entries, int selected, QStyle *style)
{
    auto *combo = Place<QComboBox>(parent, name, geometry);
    combo->setStyle(style);
    combo->addItems(entries);
    combo->setCurrentIndex(selected);
    return combo;
}

} // namespace

// The recorder's path is read from m_services, because the services parameter has been moved from
// by then.
TMainPI::TMainPI(WindowServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_history(m_services.resultsFile)
{
    setObjectName(QStringLiteral("MainPI"));
    setWindowTitle(Caption);
    // With CustomizeWindowHint only the listed decorations are asked for, which leaves out a
    // maximize button for this window of fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(617, 466);
    new FixedSizeWindow(*this);
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    // Given in pixels like the positions of the controls, so that the text does not outgrow them
    // where points map to more pixels.
    font.setPixelSize(11);
    setFont(font);
    // The artwork is compiled into this static library; its resources need registering by hand.
    Q_INIT_RESOURCE(resources);
    setWindowIcon(ProgramIcon());

    // The order matters: buildColumns continues the tab order from Pisets and creates m_round,
    // wireEvents connects to both the columns and m_round, and FormCreate writes to the status
    // panels and resets the columns.
    buildControls();
    buildColumns();
    buildStatusBar();
    wireEvents();
    FormCreate();
}

TMainPI::~TMainPI()
{
    // Covers a window destroyed without a closeEvent; after a successful save there is nothing
    // left to write.
    if (!FormStorage1.saved())
        SaveSettings();
    // Ends the round while the columns, which its slots show their runs on, still exist; they are
    // children of the window and go only with its base class.
    m_round.reset();
}

void TMainPI::buildControls()
{
    Image1 = Place<QLabel>(this, QStringLiteral("Image1"), {0, 0, 617, 60});
    Image1->setPixmap(BannerPicture(Image1->width(), devicePixelRatioF()));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setCursor(Qt::PointingHandCursor);

    Label10 = Place<ShadowLabel>(this, QStringLiteral("Label10"), {5, 7, 0, 0});
    QFont bannerFont(QStringLiteral("Arial"));
    bannerFont.setPixelSize(12);
    bannerFont.setBold(true);
    Label10->setFont(bannerFont);
    Label10->setShadowColor(QColor(0x4E, 0x4E, 0x4E));
    Label10->setShadowSize(1);
    Label10->setCursor(Qt::PointingHandCursor);

    debug = Place<QLabel>(this, QStringLiteral("debug"), {536, 16, 30, 13});
    debug->setText(QStringLiteral("debug"));
#ifndef NOLVAK_DEBUG_LABEL
    // The enabled state of this hidden label serves as a switch: FormShow copies it to ComboBox1,
    // so the worker count can be chosen by hand in a build that defines NOLVAK_DEBUG_LABEL.
    debug->setEnabled(false);
#endif
    debug->hide();

    Bevel1 = Place<BevelLine>(this, QStringLiteral("Bevel1"), {0, 60, 617, 2});
    Bevel2 = Place<BevelLine>(this, QStringLiteral("Bevel2"), {0, 62, 617, 38});

    Button3 = Place<QPushButton>(this, QStringLiteral("Button3"), {7, 69, 148, 23});
    Button3->setText(QStringLiteral("START!"));
    Button6 = Place<QPushButton>(this, QStringLiteral("Button6"), {158, 69, 147, 23});
    Button6->setText(QStringLiteral("STOP!"));
    Button6->setEnabled(false);
    new PressOnReturn(*Button3);
    new PressOnReturn(*Button6);

    // The digit-count holder lies under its selector and is never seen.
    edit1 = Place<QSpinBox>(this, QStringLiteral("edit1"), {312, 68, 97, 21});
    // The range has to come before the value, since a spin box clamps what it is given to its
    // range, which is 0 to 99 by default.
    edit1->setRange(MinimumDigitCount, MaximumDigitCount);
    // startSlot takes the digit count from here and not from Pisets, whose handler copies each
    // pick over.
    edit1->setValue(DefaultDigitCount);
    edit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit1->setAlignment(Qt::AlignCenter);
    edit1->setFrame(false);
    edit1->hide();

    auto *selectorStyle = new CompactComboStyle(this);
    Pisets = Selector(this, QStringLiteral("Pisets"), {311, 70, 100, 21}, DigitCountEntries(), 0,
                      selectorStyle);
    ComboBox2 = Selector(this, QStringLiteral("ComboBox2"), {414, 70, 124, 21}, PriorityEntries(),
                         1, selectorStyle);
    // Starts with no entry selected; FormCreate picks one from the number of physical cores.
    ComboBox1 = Selector(this, QStringLiteral("ComboBox1"), {541, 70, 68, 21}, WorkerCountEntries(),
                         -1, selectorStyle);

    Button1 = HiddenStartButton(this, QStringLiteral("Button1"), {688, 72, 75, 25},
                                QStringLiteral("threat1"));
    Button2 = HiddenStartButton(this, QStringLiteral("Button2"), {688, 104, 75, 25},
                                QStringLiteral("threat2"));
    Button4 = HiddenStartButton(this, QStringLiteral("Button4"), {768, 72, 75, 25},
                                QStringLiteral("threat3"));
    Button5 = HiddenStartButton(this, QStringLiteral("Button5"), {768, 104, 75, 25},
                                QStringLiteral("threat4"));

    // Keyboard order of the visible controls; the memos follow (buildColumns).
    setTabOrder(Button3, ComboBox1);
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Button6);
    setTabOrder(Button6, Pisets);
}

void TMainPI::buildColumns()
{
    QWidget *previousInTabOrder = Pisets;
    std::vector<SlotDisplay *> displays;
    // Index k joins column and slot: m_columns[k] displays slot k of the round, while the names
    // and the column's own number count from 1.
    for (int k = 0; k < 4; ++k) {
        m_columns[k] = new ResultColumn(k + 1, *this);
        setTabOrder(previousInTabOrder, m_columns[k]->memo());
        previousInTabOrder = m_columns[k]->memo();
        displays.push_back(&m_columns[k]->display());
    }
    // Made after the loop because the round takes the displays of all four columns at once.
    m_round = std::make_unique<Round>(displays, SpigotKernels::Best(), m_services.machineRoot);
    for (std::size_t k = 0; k < m_round->slotCount(); ++k)
        m_round->slot(k).setObjectName(QStringLiteral("IdThreadComponent%1").arg(k + 1));
}

void TMainPI::buildStatusBar()
{
    StatusBar1 = Place<QStatusBar>(this, QStringLiteral("StatusBar1"), {0, 447, 617, 19});
    StatusBar1->setSizeGripEnabled(false);
    struct Panel
    {
        int width;
        Qt::Alignment alignment;
        QString text;
    };
    // Panel 2 is wider than the window, so panels 3 and 4 lie beyond its right edge and are never
    // seen. The panels are placed by hand: the status bar's own layout would squeeze them in.
    const std::array<Panel, 5> panels = {{{50, Qt::AlignHCenter, Version},
                                          {111, Qt::AlignHCenter, QStringLiteral(NOLVAK_COPYRIGHT)},
                                          {9999, Qt::AlignLeft, QStringLiteral("   ")},
                                          {50, Qt::AlignLeft, QString()},
                                          {50, Qt::AlignLeft, QString()}}};
    // Sums the widths: the panels start at 0, 50, 50 + 111 = 161 and 161 + 9999 = 10160. Each
    // label is 2 pixels narrower than its panel, which leaves a gap between neighbours.
    int left = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        auto *label = new QLabel(panels[i].text, StatusBar1);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setGeometry(left, 2, panels[i].width - 2, StatusBar1->height() - 2);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(panels[i].alignment | Qt::AlignVCenter);
        m_statusPanels[i] = label;
        left += panels[i].width;
    }
}

void TMainPI::wireEvents()
{
    // QLabel has no signal for a double click, so eventFilter picks it out of the events of both
    // widgets.
    Image1->installEventFilter(this);
    Label10->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TMainPI::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMainPI::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TMainPI::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TMainPI::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TMainPI::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TMainPI::Button6Click);
    // activated fires only for the user's pick, never for a selection made from code.
    connect(ComboBox1, &QComboBox::activated, this, &TMainPI::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TMainPI::ComboBox2Change);
    connect(Pisets, &QComboBox::activated, this, &TMainPI::PisetsChange);
    m_progressTimer.setInterval(1000);
    connect(&m_progressTimer, &QTimer::timeout, this, &TMainPI::showProgress);
    // Maps a slot's index to its handler, so index 2 calls IdThreadComponent3Terminate, which
    // completes run 2. at() throws on an index beyond the four handlers.
    connect(m_round.get(), &Round::workerEnded, this, [this](std::size_t index) {
        const std::array notices = {
            &TMainPI::IdThreadComponent1Terminate, &TMainPI::IdThreadComponent2Terminate,
            &TMainPI::IdThreadComponent3Terminate, &TMainPI::IdThreadComponent4Terminate};
        (this->*notices.at(index))();
    });
    for (int k = 0; k < 4; ++k) {
        // Fires once per started worker. Repeating SetRunning(true) changes nothing, and
        // followRuns ignores a timer that already runs.
        connect(m_columns[k], &ResultColumn::runStarted, this, [this] {
            SetRunning(true);
            followRuns();
        });
        m_columns[k]->offerAction(m_copyResult);
        // A copy request in a memo without a selection copies the whole report; a disabled action
        // ignores the trigger.
        connect(m_columns[k]->memo(), &DigitMemo::copyWithoutSelection, &m_copyResult,
                &QAction::trigger);
        // Keeps the memos informed of whether there is a result to copy. It is connected before
        // FormCreate, whose ResetDisplay disables the action.
        connect(&m_copyResult, &QAction::enabledChanged, m_columns[k]->memo(),
                &DigitMemo::setCopiesWithoutSelection);
    }
    connect(&m_copyResult, &QAction::triggered, this, &TMainPI::copyResult);
    connect(&m_history, &HistoryRecorder::recorded, this, &TMainPI::showRecorded);
    m_showHistory.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // A shortcut works only for an action that belongs to a widget; added to the window, it works
    // from any of its controls, not just from those with the context menu.
    addAction(&m_showHistory);
    for (ResultColumn *column : m_columns)
        column->offerAction(m_showHistory);
    connect(&m_showHistory, &QAction::triggered, this, &TMainPI::showHistory);
}

void TMainPI::FormCreate()
{
    // Settings are read and written through this location, so it must be known before showEvent
    // restores them.
    FormStorage1.setLocation(SettingsLocation::Find(m_services.executableDirectory()));
    ResetDisplay();
    // Read from the panel after ResetDisplay, which touches panel 2 only; gives "Nolvak Multicore
    // PI Calculator v1.01", used for error boxes and reports.
    m_programTitle = windowTitle() + m_statusPanels[0]->text();
    m_facts = m_services.readSystemFacts();
    Label10->setText(FormatSystemInfo(m_facts));
    Label10->adjustSize();
    ComboBox1->setCurrentIndex(WorkerCountEntryFor(m_facts.PhysicalCore));
    // Called by hand because selecting an entry from code does not emit activated; without it the
    // columns would not reflect the chosen worker count.
    ComboBox1Change();
}

void TMainPI::FormShow()
{
    ComboBox1->setEnabled(debug->isEnabled());
}

void TMainPI::showEvent(QShowEvent *event)
{
    // A window shown afresh (FixedSizeWindow) keeps what the user chose since.
    if (!event->spontaneous() && !FormStorage1.restored()) {
        // Puts the window's middle on the middle of the free screen area. For an area of 1920 by
        // 1080 at the origin this is (959, 539) - (308, 232) = (651, 307).
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        RestoreSettings();
        FormShow();
    }
    QWidget::showEvent(event);
}

void TMainPI::closeEvent(QCloseEvent *event)
{
    // The history dialog is closed along with the window instead of staying open by itself.
    if (m_historyDialog)
        m_historyDialog->close();
    SaveSettings();
    stopWorkers();
    endProgress();
    // Closing goes ahead even if the settings could not be written; SaveSettings only reports
    // that.
    event->accept();
}

bool TMainPI::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Image1 || watched == Label10) && event->type() == QEvent::MouseButtonDblClick) {
        Label10DblClick();
        // Consumes the double click; all other events go on to the widget unchanged.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainPI::Label10DblClick()
{
    m_services.openUrl(QUrl(QStringLiteral(NOLVAK_MAKER_URL)));
}

void TMainPI::ResetDisplay()
{
    setStatusPanelText(2, QStringLiteral(" "));
    SetLiveToolTip(*m_statusPanels[2], QString());
    for (ResultColumn *column : m_columns)
        column->clearResult();
    // Paints immediately instead of at the next turn of the event loop, so that the blanked labels
    // appear before the placeholders replace them.
    repaint();
    for (ResultColumn *column : m_columns)
        column->showPlaceholder();
    for (ResultColumn *column : m_columns)
        column->clearMemo();
    m_round->forgetEnded();
    // Copying stays off until completeRun has a whole run to report, so a report cannot mix a
    // reset display with old condition lines.
    m_copyResult.setEnabled(false);
    // Makes answers still on their way from the history stale: a round recorded under number 7 no
    // longer matches once a reset has raised the number to 8, and showRecorded then leaves the
    // tooltip alone.
    ++m_runNumber;
    repaint();
}

void TMainPI::SetRunning(bool running)
{
    // The button that goes disabled hands its keyboard focus to the other, so that Return stops
    // the run that it started and starts the next one after; Qt would move it on to memo 1.
    QPushButton *const going = running ? Button3 : Button6;
    QPushButton *const coming = running ? Button6 : Button3;
    // Has to be read before the buttons change, because disabling the focused button moves the
    // focus away. The hand-over itself waits until the other button is enabled and can accept it.
    const bool handOverFocus = going->hasFocus();
    Button3->setEnabled(!running);
    Pisets->setEnabled(!running);
    ComboBox2->setEnabled(!running);
    Button6->setEnabled(running);
    if (handOverFocus)
        coming->setFocus(Qt::OtherFocusReason);
}

bool TMainPI::ShowSummary()
{
    const auto summary = runSummary();
    if (!summary)
        return false;
    // The buttons return to idle only after the last started worker, whereas the panel text below
    // is renewed at each worker's end.
    if (summary->allStartedDone)
        SetRunning(false);
    // With every used slot failed there is no mean: the panel shows the blank of a reset.
    setStatusPanelText(2, summary->text.value_or(QStringLiteral(" ")));
    return summary->allStartedDone;
}

void TMainPI::Button3Click()
{
    // A slot whose cancelled worker is still ending waits for it, handling events; the slots that
    // are already started would show their runs meanwhile, and a later reset of this START would
    // wipe them. So every wait comes first, and the resets all come before any worker's effect.
    const int workers = WorkersOfEntry(ComboBox1->currentIndex());
    m_round->place(workers, m_services.allowedCpus());
    m_round->waitForEndingWorkers();
    ResetDisplay();
    // Opens the span that finishConditions closes in completeRun, so it has to come before the
    // first worker starts.
    m_round->beginConditions();
    // Button3 is START itself, so slots 3 and 4 belong to Button4 and Button5. The loop indexes
    // this table unchecked and relies on a worker count of at most 4.
    const std::array startCommands = {&TMainPI::Button1Click, &TMainPI::Button2Click,
                                      &TMainPI::Button4Click, &TMainPI::Button5Click};
    for (int k = 0; k < workers; ++k)
        (this->*startCommands[k])();
}

void TMainPI::Button1Click()
{
    startSlot(0);
}

void TMainPI::Button2Click()
{
    startSlot(1);
}

void TMainPI::Button4Click()
{
    startSlot(2);
}

void TMainPI::Button5Click()
{
    startSlot(3);
}

void TMainPI::Button6Click()
{
    // Cancelling comes first, so that the waiting and the resets below deal with workers that have
    // already been told to stop.
    m_round->cancel();
    for (ResultColumn *column : m_columns)
        column->showCancelled();
    // Applies what the workers have queued so far before the reset; applied afterwards, it would
    // write into the cleared display.
    HandlePendingEvents();
    QThread::msleep(22);
    ResetDisplay();
    SetRunning(false);
    setStatusPanelText(2, QStringLiteral(" "));
    HandlePendingEvents();
    // Hold the reset display while the cancelled workers wind down.
    for (int repetition = 0; repetition < 11; ++repetition) {
        HandlePendingEvents();
        QThread::msleep(1);
        setStatusPanelText(2, QString());
        for (ResultColumn *column : m_columns)
            column->holdStopped();
    }
    // Comes after the last handled events, because a runStarted among them would start the timer
    // again through followRuns.
    endProgress();
    // Gives the LEDs back the colours that holdStopped turned grey, and resets the display once
    // more after the handled events.
    ComboBox1Change();
}

void TMainPI::ComboBox1Change()
{
    ResetDisplay();
    const int workers = WorkersOfEntry(ComboBox1->currentIndex());
    // With no worker count chosen, the columns keep their enabled state, although the display has
    // been reset.
    if (workers == 0)
        return;
    // With 2 workers, columns 0 and 1 are enabled and columns 2 and 3 are greyed.
    for (int k = 0; k < 4; ++k)
        m_columns[k]->setInUse(k < workers);
}

void TMainPI::ComboBox2Change()
{
    // Sets all slots, including those the worker count leaves idle, so they share one priority and
    // slot 0 can speak for the run in recordRound and copyResult.
    if (const auto level = PriorityOfEntry(ComboBox2->currentIndex()))
        for (std::size_t k = 0; k < m_round->slotCount(); ++k)
            m_round->slot(k).setPriority(*level);
}

void TMainPI::PisetsChange()
{
    if (const auto digits = DigitCountOfEntry(Pisets->currentIndex()))
        edit1->setValue(*digits);
}

void TMainPI::IdThreadComponent1Terminate()
{
    completeRun(0);
}

void TMainPI::IdThreadComponent2Terminate()
{
    completeRun(1);
}

void TMainPI::IdThreadComponent3Terminate()
{
    completeRun(2);
}

void TMainPI::IdThreadComponent4Terminate()
{
    completeRun(3);
}

void TMainPI::startSlot(std::size_t index)
{
    // Clears all four columns, not just this slot's. Within one START that loses nothing, because
    // the slots started before have not had their effects applied yet.
    ResetDisplay();
    m_round->startWorker(index, edit1->value());
}

void TMainPI::completeRun(std::size_t index)
{
    // A cancelled run sets no flag and brings no summary.
    if (!m_round->slot(index).isDone())
        return;
    // With three workers, the first two ends only renew the mean and the verdicts; the third makes
    // this true and closes the run.
    const bool runOver = ShowSummary();
    showVerdicts();
    if (runOver) {
        endProgress();
        // Kept as a member because recordRound and a later copyResult both use it, so the stored
        // round and the report agree on the time.
        m_runFinished = QDateTime::currentDateTime();
        const RunConditions conditions = m_round->finishConditions();
        // Must precede recordRound: it replaces m_conditionLines, and showRecorded later appends
        // the history's lines to them.
        showConditions(conditions);
        m_copyResult.setEnabled(true);
        recordRound(conditions);
    }
}

// A result of an offered count is judged as soon as it is there; for other counts the workers of
// the run check one another once all are done.
void TMainPI::showVerdicts()
{
    // Goes through all working slots at every end, since a later result can settle the judgement
    // of an earlier one.
    for (std::size_t k = 0; k < static_cast<std::size_t>(m_round->workers()); ++k)
        if (m_round->result(k).judged)
            m_columns[k]->showVerdict(m_round->result(k));
}

void TMainPI::followRuns()
{
    // Only the first worker of a run gets past this; restarting the timer for each of them would
    // put off its first tick.
    if (m_progressTimer.isActive())
        return;
    m_progressTimer.start();
    // Shows the progress right away instead of a second later, at the first tick.
    showProgress();
}

// The task bar shows the mean of the runs under way.
void TMainPI::showProgress()
{
    double sum = 0;
    int underWay = 0;
    for (std::size_t k = 0; k < m_columns.size(); ++k) {
        // Ended slots drop out of the mean, which covers only those still working: 0.4 and 0.6
        // under way give 0.5, whatever a third slot has finished.
        if (!m_columns[k]->showsRunUnderWay())
            continue;
        const WorkerSlot &slot = m_round->slot(k);
        m_columns[k]->showProgress(slot.progress(), slot.runElapsedMs());
        sum += slot.progress();
        ++underWay;
    }
    // Avoids dividing by zero when a tick finds no run under way; the task bar then keeps its last
    // value until endProgress hides it.
    if (underWay > 0)
        m_launcherEntry.showProgress(sum / underWay);
}

void TMainPI::endProgress()
{
    m_progressTimer.stop();
    m_launcherEntry.hideProgress();
}

// The status bar's tooltip tells what the run's times were measured under.
void TMainPI::showConditions(const RunConditions &conditions)
{
    std::vector<CpuShare> shares;
    for (const WorkerResult &result : m_round->results())
        shares.push_back(result.cpuShare);
    // Replaces the lines of the run before. ResetDisplay leaves them in place and clears only the
    // tooltip, so this assignment is what keeps them out of the next report.
    m_conditionLines = RunConditionLines(conditions, shares);
    SetLiveToolTip(*m_statusPanels[2], m_conditionLines.join(u'\n'));
}

void TMainPI::recordRound(const RunConditions &conditions)
{
    // Slot 0 takes part in every run and shares priority and digit count with the others, so it
    // stands for the whole round here.
    const ThreadPriority chosen = m_round->slot(0).priority();
    const RoundSetup setup{QStringLiteral("nolvak"),
                           QSysInfo::machineHostName(),
                           m_facts,
                           QString::fromLatin1(SpigotKernels::Name(SpigotKernels::Best())),
                           m_round->slot(0).digitCount(),
                           m_round->workers(),
                           PriorityStoredName(PriorityInForce(chosen)),
                           false};
    // The run may yield no record, and then nothing is sent to the history. The run number travels
    // along and returns as outcome.round.
    if (auto round = RoundRecord(setup, {RoundResult{1, m_round->results()}}, conditions,
                                 m_runFinished.toUTC()))
        m_history.record(std::move(*round), m_runNumber);
}

// The comparison joins the tooltip's and the copied result's lines. What kept the run from the
// history is told once in a box, and in a line of every run it concerns.
void TMainPI::showRecorded(const HistoryRecorder::Outcome &outcome)
{
    const QString notice = outcome.notice.isEmpty() ? QString() : HistoryText + outcome.notice;
    const QString problem =
        outcome.problem.isEmpty() ? QString() : NotRecordedText + outcome.problem;
    // Boxes are suppressed by their exact text, so the same failure in run after run interrupts
    // the user once, while a different reason is shown again.
    for (const QString &text : {notice, problem})
        if (!text.isEmpty() && !m_historyProblemsShown.contains(text)) {
            m_historyProblemsShown << text;
            m_services.showError(m_programTitle, text);
        }
    // Comes before the check of the run number, because a newly stored round belongs in the open
    // list even if the display has moved on.
    if (m_historyDialog && outcome.problem.isEmpty())
        m_historyDialog->ownRounds().reload();
    // A display reset since the run ended belongs to another run.
    if (outcome.round != m_runNumber)
        return;
    if (outcome.comparison)
        m_conditionLines << ComparisonText + RoundComparisonText(*outcome.comparison);
    if (!problem.isEmpty())
        m_conditionLines << problem;
    SetLiveToolTip(*m_statusPanels[2], m_conditionLines.join(u'\n'));
}

QString TMainPI::statusPanelText(int panel) const
{
    return m_statusPanels.at(panel)->text();
}

// Used by both the status panel and the copied report, so the two state the same mean.
std::optional<RunSummary> TMainPI::runSummary() const
{
    return SummarizeRun(WorkersOfEntry(ComboBox1->currentIndex()), WorkerDone(),
                        fromSlots(&WorkerSlot::hasFailed), WorkerElapsedMs());
}

std::array<bool, 4> TMainPI::WorkerDone() const
{
    return fromSlots(&WorkerSlot::isDone);
}

std::array<double, 4> TMainPI::WorkerElapsedMs() const
{
    return fromSlots(&WorkerSlot::elapsedMs);
}

template <typename Value>
std::array<Value, 4> TMainPI::fromSlots(Value (WorkerSlot::*read)() const) const
{
    // Reads four slots whatever the worker count, so the round must have that many; the displays
    // of the four columns provide them.
    std::array<Value, 4> values{};
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = (m_round->slot(k).*read)();
    return values;
}

WorkerSlot &TMainPI::workerSlot(int slot) const
{
    // Callers count slots from 1 here, unlike the indices used elsewhere in the class: slot 1 is
    // index 0. A slot of 0 would wrap around to a huge index.
    return m_round->slot(static_cast<std::size_t>(slot - 1));
}

void TMainPI::setStatusPanelText(int panel, const QString &text)
{
    m_statusPanels.at(panel)->setText(text);
}

void TMainPI::stopWorkers()
{
    m_round->retire();
}

void TMainPI::copyResult()
{
    const ThreadPriority chosen = m_round->slot(0).priority();
    // The workers and the mean start empty and are filled in below; the mean stays empty if there
    // is no summary or the summary has no text.
    ResultReport report{m_programTitle,
                        Label10->text().split(LineBreak),
                        m_runFinished,
                        m_round->slot(0).digitCount(),
                        PriorityReportText(chosen, PriorityInForce(chosen)),
                        QString::fromLatin1(SpigotKernels::Name(SpigotKernels::Best())),
                        {},
                        std::nullopt,
                        m_conditionLines};
    // Idle columns are left out, so the report lists as many workers as the run used.
    for (int k = 0; k < m_round->workers(); ++k)
        report.workers.push_back(m_columns[k]->reportedWorker());
    if (const auto summary = runSummary())
        report.mean = summary->text;
    QGuiApplication::clipboard()->setText(ResultReportText(report));
}

void TMainPI::showHistory()
{
    // Open receives m_historyDialog itself, the pointer that closeEvent and showRecorded test
    // before they use the dialog.
    HistoryDialog::Open(m_historyDialog, m_services, FormStorage1.location(), *this);
}

StoredControls TMainPI::storedControls() const
{
    return {edit1->value(), ComboBox2->currentIndex(), Pisets->currentIndex()};
}

void TMainPI::RestoreSettings()
{
    // Set from code: none of the selectors' change handlers runs.
    const StoredControls restored = FormStorage1.RestoreSettings(storedControls());
    // Restored separately from Pisets, because PisetsChange, which would derive it from the
    // selection, does not run here.
    edit1->setValue(restored.edit1Value);
    ComboBox2->setCurrentIndex(restored.comboBox2ItemIndex);
    Pisets->setCurrentIndex(restored.pisetsItemIndex);
}

void TMainPI::SaveSettings()
{
    // A failed write is reported with the file's path and goes no further, so callers carry on as
    // after a success.
    if (!FormStorage1.SaveSettings(storedControls()))
        m_services.showError(m_programTitle,
                             QStringLiteral("Unable to write to %1.")
                                 .arg(QDir::toNativeSeparators(FormStorage1.iniFileName())));
}
