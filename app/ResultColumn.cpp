/*
 * Lays out one slot's controls at a horizontal offset derived from the slot number and keeps them
 * in step with that slot's runs. runBegins and runEnds, reached through the SlotDisplay base,
 * drive the LED, memo and result label; the window adds progress, verdicts and resets on top.
 * m_shownRun, m_verdict and m_disturbed outlive the moment they are shown because reportedWorker
 * reads them later, so clearResult and runBegins reset them together.
 */
#include "app/ResultColumn.h"

#include "app/DigitMemo.h"
#include "app/LedIndicator.h"
#include "app/LiveToolTip.h"
#include "app/PlaceWidget.h"
#include "env/LineBreak.h"
#include "runs/ProgressText.h"
#include "runs/ResultLabel.h"
#include "runs/ThreadCpuShare.h"

#include <QAction>
#include <QLabel>

#include <array>

namespace {

const QColor Grey(0x80, 0x80, 0x80);
constexpr int ColumnPitch = 152;
constexpr std::array BlinkIntervals = {511, 523, 500, 508};

} // namespace

ResultColumn::ResultColumn(int slot, QWidget &window) : QObject(&window), m_slotNumber(slot)
{
    // Slot 1 starts at 0 and slot 3 at 2 * 152 = 304; the x positions below count from this left
    // edge.
    const int left = (slot - 1) * ColumnPitch;
    const QString number = QString::number(slot);
    setObjectName(QStringLiteral("Column") + number);

    m_led = Place<LedIndicator>(&window, QStringLiteral("JvLED") + number, {6 + left, 102, 17, 17});
    // at() checks its index, so a slot outside 1 to 4 throws here instead of reading past the
    // table; slot 2 blinks at 523.
    m_led->setInterval(BlinkIntervals.at(slot - 1));

    // Caption names continue after those of the result labels: slot 1 has Label1 for its result
    // and Label5 for its caption.
    m_caption = Place<QLabel>(&window, QStringLiteral("Label") + QString::number(slot + 4),
                              {24 + left, 103, 107, 13});
    m_caption->setText(QStringLiteral("Ergebniss (Prozess %1):").arg(number));

    m_memo = Place<DigitMemo>(&window, QStringLiteral("Memo") + number, {8 + left, 120, 145, 292});
    m_memo->setHideSelection(slot != 1);

    // Placed without a size, since setResultText fits the label to each text it sets.
    m_result = Place<QLabel>(&window, QStringLiteral("Label") + number, {8 + left, 414, 0, 0});
}

void ResultColumn::clearResult()
{
    setResultText(QString());
    // Takes back the off-colour of a failure or a verdict; a run under way blinks on.
    if (!m_led->active())
        m_led->setStatus(true);
    m_runUnderWay = false;
    m_shownRun.reset();
    m_verdict.clear();
    m_disturbed.clear();
    setToolTips(QString());
}

void ResultColumn::showPlaceholder()
{
    setResultText(QStringLiteral("...") + LineBreak + QStringLiteral(".."));
}

void ResultColumn::clearMemo()
{
    m_memo->clear();
}

void ResultColumn::setInUse(bool inUse)
{
    m_result->setEnabled(inUse);
    m_memo->setEnabled(inUse);
    m_caption->setEnabled(inUse);
    m_led->setColorOn(inUse ? LedIndicator::Lime : Grey);
}

void ResultColumn::showCancelled()
{
    // The cancelled run shows nothing more, so its LED stops blinking now.
    m_led->setActive(false);
    m_led->setStatus(true);
}

void ResultColumn::holdStopped()
{
    showPlaceholder();
    m_led->setColorOn(Grey);
    m_led->repaint();
}

void ResultColumn::showProgress(double fraction, std::int64_t elapsedMs)
{
    // A call that comes after the run has ended must not replace the verdict in the tooltips with
    // progress.
    if (m_runUnderWay)
        setToolTips(ProgressText(fraction, elapsedMs));
}

void ResultColumn::showVerdict(const WorkerResult &result)
{
    m_verdict = VerdictText(result.verdict);
    m_disturbed = DisturbedWorkerText(m_slotNumber, result.cpuShare);
    // Either text can be empty; dropping the empty ones keeps the join from leaving a blank line,
    // and two empty texts clear the tooltips.
    QStringList lines{m_verdict, m_disturbed};
    lines.removeAll(QString());
    setToolTips(lines.join(u'\n'));
    if (result.isWrong())
        m_led->setStatus(false);
}

ReportedWorker ResultColumn::reportedWorker() const
{
    ReportedWorker reported;
    // Without an ended run the report keeps its defaults. A failed run fills in its reason alone,
    // so time, checksum and verdict stay unset.
    if (!m_shownRun)
        return reported;
    if (m_shownRun->failed()) {
        reported.failure = RunFailureText(m_shownRun->failure);
        return reported;
    }
    reported.elapsedMs = m_shownRun->elapsedMs;
    reported.crc = m_shownRun->crc;
    reported.verdict = m_verdict;
    reported.disturbed = m_disturbed;
    return reported;
}

void ResultColumn::offerAction(QAction &action)
{
    m_memo->addAction(&action);
    m_result->addAction(&action);
    // A plain label opens its actions as a context menu only under this policy.
    m_result->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ResultColumn::setToolTips(const QString &text)
{
    // The LED adds its tooltip to the status its description tells.
    SetLiveToolTip(*m_led, text);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_caption, m_memo, m_result}) {
        SetLiveToolTip(*widget, text);
        widget->setAccessibleDescription(text);
    }
}

void ResultColumn::setResultText(const QString &text)
{
    m_result->setText(text);
    m_result->adjustSize();
}

void ResultColumn::runBegins()
{
    // Under way before the window hears of it, so that the window's first look counts this run.
    m_runUnderWay = true;
    m_shownRun.reset();
    m_verdict.clear();
    m_disturbed.clear();
    emit runStarted();
    m_memo->clear();
    setResultText(QStringLiteral("...rechne..."));
    m_led->setActive(true);
    // Replaces the last run's tooltips at once instead of at the window's next tick; it passes the
    // check in showProgress because m_runUnderWay is already set.
    showProgress(0, 0);
}

void ResultColumn::runEnds(const WorkerRun &run, const QString &digits)
{
    m_shownRun = run;
    m_runUnderWay = false;
    m_led->setActive(false);
    if (run.completed()) {
        m_memo->setPlainText(digits);
        setResultText(ResultLabelText(run.elapsedMs, run.crc));
    } else {
        setResultText(FailureLabelText(RunFailureText(run.failure)));
    }
    // Set once the blinking is off, so that the LED rests on the outcome: on-colour for a
    // completed run, off-colour for a failed one.
    m_led->setStatus(run.completed());
    // Removes the last progress text; a verdict, if there is one, arrives later through
    // showVerdict.
    setToolTips(QString());
}
