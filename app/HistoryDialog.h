#pragma once

#include "app/WindowServices.h"
#include "env/DialogSizeStorage.h"

#include <QDialog>
#include <QPointer>

class OtherMachinesPanel;
class OwnRoundsPanel;
class QComboBox;

// "Verlauf": the rounds this machine stored, and other machines' results beside them, in a
// non-modal dialog of the main window that the user may size as wanted. The digit count and worker
// count chosen at its top apply to both tabs. Its size is kept in the settings file's section
// [Verlauf]: read as it is made, written as it closes.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    // The rounds are those of services.resultsFile.
    HistoryDialog(WindowServices services, const SettingsLocation &settings,
                  QWidget *parent = nullptr);

    // Shows dialog, first making it where there is none (a closed one is gone), and raises it.
    static void Open(QPointer<HistoryDialog> &dialog, const WindowServices &services,
                     const SettingsLocation &settings, QWidget &parent);

    OwnRoundsPanel &ownRounds() const { return *m_ownRounds; }
    OtherMachinesPanel &otherMachines() const { return *m_otherMachines; }
    QComboBox &digitChoice() const { return *m_digits; }
    QComboBox &workerChoice() const { return *m_workers; }

    void done(int result) override;

private:
    void offerCounts();
    void applyFilter();

    DialogSizeStorage m_size;
    QComboBox *m_digits = nullptr;
    QComboBox *m_workers = nullptr;
    OwnRoundsPanel *m_ownRounds = nullptr;
    OtherMachinesPanel *m_otherMachines = nullptr;
};
