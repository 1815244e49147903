#pragma once

#include "SlotDisplay.h"

#include <QObject>

class DigitMemo;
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
    // Places the controls of slot `slot` (1 to 4) on window. elapsedMs receives the milliseconds
    // of the slot's finished and cancelled runs.
    ResultColumn(int slot, QWidget &window, double &elapsedMs);

    WorkerSlot &slot() const { return *m_slot; }
    DigitMemo *memo() const { return m_memo; }

    void clearResult();
    void showPlaceholder();
    void clearMemo();
    // Whether the chosen worker count uses this column: its enabled state and the LED's on-colour.
    void setInUse(bool inUse);
    // What STOP holds while the cancelled workers wind down: the placeholder and a grey LED,
    // repainted at once.
    void holdStopped();

signals:
    // A worker of this slot begins its run; the window switches to running.
    void runStarted();

private:
    void setResultText(const QString &text);

    // SlotDisplay: what the slot's worker shows, applied on the UI thread.
    void runBegins() override;
    void showResult(const QString &digits, const QString &label) override;
    void runEnds(double elapsedMs) override;
    void runFails(const QString &label) override;

    double &m_elapsedMs;
    LedIndicator *m_led = nullptr;
    QLabel *m_caption = nullptr;
    DigitMemo *m_memo = nullptr;
    QLabel *m_result = nullptr;
    WorkerSlot *m_slot = nullptr;
};
