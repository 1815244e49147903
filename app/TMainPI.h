#pragma once

#include "FormStorage.h"
#include "SlotDisplay.h"
#include "WindowServices.h"

#include <QWidget>

#include <array>

class BevelLine;
class DigitMemo;
class LedIndicator;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class ShadowLabel;
class WorkerSlot;

// The one window of the program: banner, command row, four result columns and the status bar.
// Its handlers stay thin; the work lies with the worker slots, the engine and the environment.
class TMainPI : public QWidget, private SlotDisplay
{
    Q_OBJECT

public:
    explicit TMainPI(WindowServices services = {}, QWidget *parent = nullptr);
    ~TMainPI() override;

    void ResetDisplay();
    void SetRunning(bool running);
    void ShowSummary();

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

    // The completion notices of the four worker slots.
    void IdThreadComponent1Terminate();
    void IdThreadComponent2Terminate();
    void IdThreadComponent3Terminate();
    void IdThreadComponent4Terminate();

    QString programTitle() const { return m_programTitle; }
    QString statusPanelText(int panel) const;
    WorkerSlot &workerSlot(int slot) const;

    // The shared state of the runs, indexed by slot - 1.
    std::array<bool, 4> WorkerDone{};
    std::array<double, 4> WorkerElapsedMs{};

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One worker slot's column of the window.
    struct Column
    {
        LedIndicator *led = nullptr;
        QLabel *caption = nullptr;
        DigitMemo *memo = nullptr;
        QLabel *result = nullptr;
        WorkerSlot *slot = nullptr;
    };

    void buildControls();
    void buildColumns();
    void buildStatusBar();
    void wireEvents();
    void FormCreate();
    void FormShow();
    void startSlot(int slot);
    void completeSlot(int slot);
    void setStatusPanelText(int panel, const QString &text);
    void setResultText(QLabel *label, const QString &text);
    void stopWorkers();
    StoredControls storedControls() const;
    void RestoreSettings();
    void SaveSettings();

    // SlotDisplay: what the workers show, applied here on the UI thread.
    void runBegins(int slot) override;
    void showResult(int slot, const QString &digits, const QString &label) override;
    void runEnds(int slot, double elapsedMs) override;
    void completed(int slot, bool cancelled) override;

    WindowServices m_services;
    QString m_programTitle;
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
    std::array<Column, 4> m_columns{};
};
