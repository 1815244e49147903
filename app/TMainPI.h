#pragma once

#include "app/LauncherEntry.h"
#include "app/WindowServices.h"
#include "env/FormStorage.h"
#include "env/RunConditions.h"
#include "runs/HistoryRecorder.h"
#include "runs/RunSummary.h"

#include <QAction>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class BevelLine;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class ResultColumn;
class Round;
class ShadowLabel;
class WorkerSlot;

// The one window of the program: banner, command row, four result columns and the status bar.
// Its handlers stay thin; the work lies with the worker slots, the engine and the environment.
class TMainPI : public QWidget
{
    Q_OBJECT

public:
    explicit TMainPI(WindowServices services = {}, QWidget *parent = nullptr);
    ~TMainPI() override;

    void ResetDisplay();
    void SetRunning(bool running);
    // Returns whether every started slot is done.
    bool ShowSummary();

    // Command and selector handlers, named after their control and event.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void PisetsChange();
    void Label10DblClick();

    QString programTitle() const { return m_programTitle; }
    QString statusPanelText(int panel) const;
    WorkerSlot &workerSlot(int slot) const;

    // What the run summary reads of the slots, indexed by slot - 1: their completion flags and
    // the milliseconds of their latest completed runs.
    std::array<bool, 4> WorkerDone() const;
    std::array<double, 4> WorkerElapsedMs() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildColumns();
    void buildStatusBar();
    void wireEvents();
    void FormCreate();
    void FormShow();
    // The completion notices of the four worker slots.
    void IdThreadComponent1Terminate();
    void IdThreadComponent2Terminate();
    void IdThreadComponent3Terminate();
    void IdThreadComponent4Terminate();
    void startSlot(std::size_t index);
    void showConditions(const RunConditions &conditions);
    void recordRound(const RunConditions &conditions);
    void showRecorded(const HistoryRecorder::Outcome &outcome);
    void completeRun(std::size_t index);
    void showVerdicts();
    void followRuns();
    void showProgress();
    void endProgress();
    void setStatusPanelText(int panel, const QString &text);
    // Cancels every run, waits for the workers to end and starts none after; the close path.
    void stopWorkers();
    void copyResult();
    std::optional<RunSummary> runSummary() const;
    template <typename Value>
    std::array<Value, 4> fromSlots(Value (WorkerSlot::*read)() const) const;
    StoredControls storedControls() const;
    void RestoreSettings();
    void SaveSettings();

    WindowServices m_services;
    QString m_programTitle;
    SystemFacts m_facts;
    FormStorage FormStorage1;

    QLabel *Image1 = nullptr;
    ShadowLabel *Label10 = nullptr;
    QLabel *debug = nullptr;
    BevelLine *Bevel1 = nullptr;
    BevelLine *Bevel2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QComboBox *Pisets = nullptr;
    QSpinBox *edit1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 5> m_statusPanels{};
    std::array<ResultColumn *, 4> m_columns{};
    // Ticks while a run is under way, to tell how far it has come.
    QTimer m_progressTimer{};
    // The worker slots behind the columns; gone before the columns, so that no worker outlives
    // its display.
    std::unique_ptr<Round> m_round;
    // What the copied result tells beyond the controls: when the run ended, and its conditions.
    QDateTime m_runFinished;
    QStringList m_conditionLines;
    // Keeps each finished run and compares it with the earlier ones; its answer belongs to the
    // run of that number, and is dropped once another has started.
    HistoryRecorder m_history;
    int m_runNumber = 0;
    QStringList m_historyProblemsShown; // each told once
    LauncherEntry m_launcherEntry;
    // In every column's context menus while a finished run is shown.
    QAction m_copyResult{QStringLiteral("Ergebnis kopieren")};
};
