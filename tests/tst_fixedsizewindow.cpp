// The main window answers a maximised or full-screen state, as Qt's Wayland title bar and a
// compositor report it, by staying at its size in the normal state, painting again and keeping
// what the user chose.

#include "tests/WindowFixture.h"

#include <QtTest>

#include <QComboBox>
#include <QWindow>

class TestFixedSizeWindow : public QObject
{
    Q_OBJECT

private slots:
    void sizeBindingStateIsAnsweredWithTheNormalState_data();
    void sizeBindingStateIsAnsweredWithTheNormalState();
};

void TestFixedSizeWindow::sizeBindingStateIsAnsweredWithTheNormalState_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

void TestFixedSizeWindow::sizeBindingStateIsAnsweredWithTheNormalState()
{
    QFETCH(Qt::WindowState, state);
    WindowFixture fixture;
    fixture.writeSettings("[TMainPI]\r\nPisets_ItemIndex=2\r\n");
    TMainPI &window = fixture.show();
    auto *pisets = fixture.child<QComboBox>(QStringLiteral("Pisets"));
    QCOMPARE(pisets->currentIndex(), 2);
    pisets->setCurrentIndex(5);
    emit pisets->activated(5);

    // The platform reports the state; the offscreen platform also takes the screen's size, and
    // Qt 6.8's Wayland platform gives it the compositor's size before, whatever the fixed size.
    window.windowHandle()->resize(1018, 703);
    window.windowHandle()->setWindowStates(state);
    QTRY_VERIFY(window.isVisible() && window.updatesEnabled() &&
                window.windowHandle()->windowStates() == Qt::WindowNoState);
    QTest::qWait(100);
    QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowNoState);
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QCOMPARE(window.size(), QSize(617, 466));
    QCOMPARE(window.windowHandle()->size(), QSize(617, 466));
    // Shown afresh, the window does not read the settings file again.
    QCOMPARE(pisets->currentIndex(), 5);
}

QTEST_MAIN(TestFixedSizeWindow)
#include "tst_fixedsizewindow.moc"
