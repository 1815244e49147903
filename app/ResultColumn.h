#pragma once

#include "runs/ResultCheck.h"
#include "runs/ResultReport.h"
#include "runs/SlotDisplay.h"

#include <QObject>

#include <optional>

class DigitMemo;
class QAction;
class LedIndicator;
class QLabel;
class QWidget;
class WorkerSlot;

// One worker slot's column of the window: LED, caption, memo and result label, and the slot whose
// runs it shows. The column alone updates its controls; the window asks it for what spans all
// columns (reset, worker count, STOP) and learns through runStarted() that a run has begun.
class ResultColumn : public QObject, private SlotDisplay
{
    Q_OBJECT

public:
    // Places the controls of slot `slot` (1 to 4) on window.
    ResultColumn(int slot, QWidget &window);

    WorkerSlot &slot() const { return *m_slot; }
    DigitMemo *memo() const { return m_memo; }

    // Blanks the result label and takes back what the tooltips and a red LED tell of the last run.
    void clearResult();
    void showPlaceholder();
    void clearMemo();
    // Whether the chosen worker count uses this column: its enabled state and the LED's on-colour.
    void setInUse(bool inUse);
    // STOP: cancels the slot's run and lights the LED steadily in its on-colour.
    void cancelRun();
    // What STOP holds while the cancelled workers wind down: the placeholder and a grey LED,
    // repainted at once.
    void holdStopped();

    // The share done of the run this column shows under way, nothing while it shows none.
    std::optional<double> runFraction() const;
    // Tells how far the run under way has come in the tooltips, which are also the accessible
    // descriptions, of the LED, caption, memo and result label.
    void showProgress();
    // The CRC-32 of the result the column shows, nothing while it shows none.
    std::optional<quint32> resultCrc() const { return m_resultCrc; }
    // The verdict on the result in the tooltips, and below it whether the worker's time was
    // disturbed by others on its processor; a wrong or disagreeing result turns the LED to its
    // off-colour.
    void showVerdict(const ResultVerdict &verdict);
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
    void showResult(const QString &digits, const QString &label, quint32 crc) override;
    void runEnds() override;
    void runFails(const QString &label) override;

    int m_slotNumber = 1;
    LedIndicator *m_led = nullptr;
    QLabel *m_caption = nullptr;
    DigitMemo *m_memo = nullptr;
    QLabel *m_result = nullptr;
    WorkerSlot *m_slot = nullptr;
    bool m_runUnderWay = false;
    std::optional<quint32> m_resultCrc;
    QString m_verdict;
    std::optional<QString> m_failure;
};
