#pragma once

#include "runs/ResultReport.h"
#include "runs/SlotDisplay.h"
#include "runs/WorkerResult.h"

#include <QObject>

#include <cstdint>
#include <optional>

class DigitMemo;
class QAction;
class LedIndicator;
class QLabel;
class QWidget;

// One worker slot's column of the window: LED, caption, memo and result label, the display of the
// slot's runs. The column alone updates its controls; the window asks it for what spans all
// columns (reset, worker count, STOP) and learns through runStarted() that a run has begun.
class ResultColumn : public QObject, private SlotDisplay
{
    Q_OBJECT

public:
    // Places the controls of slot `slot` (1 to 4) on window.
    ResultColumn(int slot, QWidget &window);

    DigitMemo *memo() const { return m_memo; }
    // What the column's worker slot shows its runs on.
    SlotDisplay &display() { return *this; }

    // Blanks the result label and takes back what the tooltips and a red LED tell of the last run.
    void clearResult();
    void showPlaceholder();
    void clearMemo();
    // Whether the chosen worker count uses this column: its enabled state and the LED's on-colour.
    void setInUse(bool inUse);
    // STOP: the slot's run is cancelled; the LED lights steadily in its on-colour.
    void showCancelled();
    // What STOP holds while the cancelled workers wind down: the placeholder and a grey LED,
    // repainted at once.
    void holdStopped();

    // Whether the column shows a run under way.
    bool showsRunUnderWay() const { return m_runUnderWay; }
    // Tells how far the run under way has come (the share done, the milliseconds since its start)
    // in the tooltips, which are also the accessible descriptions, of the LED, caption, memo and
    // result label.
    void showProgress(double fraction, std::int64_t elapsedMs);
    // The verdict on the result in the tooltips, and below it whether the worker's time was
    // disturbed by others on its processor; a wrong or disagreeing result turns the LED to its
    // off-colour.
    void showVerdict(const WorkerResult &result);
    // The finished or failed run the column shows, for a report.
    ReportedWorker reportedWorker() const;
    // Offers action in the context menus of the memo and the result label.
    void offerAction(QAction &action);

signals:
    // A worker of this slot begins its run; the window switches to running.
    void runStarted();

private:
    void setResultText(const QString &text);
    void setToolTips(const QString &text);

    // SlotDisplay: what the slot's worker shows, applied on the UI thread.
    void runBegins() override;
    void runEnds(const WorkerRun &run, const QString &digits) override;

    int m_slotNumber = 1;
    LedIndicator *m_led = nullptr;
    QLabel *m_caption = nullptr;
    DigitMemo *m_memo = nullptr;
    QLabel *m_result = nullptr;
    bool m_runUnderWay = false;
    std::optional<WorkerRun> m_shownRun; // the ended run the column shows
    QString m_verdict;
    QString m_disturbed;
};
