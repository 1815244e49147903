// Every text of the window keeps a contrast of 4.5:1 against what is behind it, measured on the
// painted pixels, under a light and under dark palettes; the memos keep exactly #0000FF where the
// palette is light.

#include "app/DigitMemo.h"
#include "app/ReadableColours.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace {

const QColor MemoBlue(0x00, 0x00, 0xFF);

QPalette DarkPalette(const QColor &window, const QColor &base, const QColor &text)
{
    QPalette palette(window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    return palette;
}

// The most frequent colour of an area is what lies behind its text; the pixel farthest from it
// in contrast is the text's core, whatever the antialiasing did to the glyphs' edges.
double TextContrast(const QImage &area)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ContrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

} // namespace

class TestReadableColours : public QObject
{
    Q_OBJECT

private slots:
    void readableOn_data();
    void readableOn();
    void everyTextReads_data();
    void everyTextReads();
};

void TestReadableColours::readableOn_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    QTest::newRow("white") << QColor(Qt::white) << true;
    QTest::newRow("Fusion base") << QColor(0xFF, 0xFF, 0xFF) << true;
    QTest::newRow("light grey") << QColor(0xEF, 0xEF, 0xEF) << true;
    QTest::newRow("Adwaita-dark base") << QColor(0x2D, 0x2D, 0x2D) << false;
    QTest::newRow("black") << QColor(Qt::black) << false;
    QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << false;
}

void TestReadableColours::readableOn()
{
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor readable = ReadableOn(MemoBlue, background);
    QCOMPARE(readable == MemoBlue, kept);
    QVERIFY2(ContrastRatio(readable, background) >= ReadableContrast,
             qPrintable(readable.name() + QStringLiteral(" on ") + background.name()));
    // Still blue: the mend lightens or darkens, it does not change the hue.
    QVERIFY(readable.blue() >= readable.red() && readable.blue() >= readable.green());
    QCOMPARE(readable.red(), readable.green());
}

void TestReadableColours::everyTextReads_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("light");
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QTest::newRow("Fusion light") << fusion->standardPalette() << true;
    QTest::newRow("Adwaita-dark") << DarkPalette(QColor(0x35, 0x35, 0x35), QColor(0x2D, 0x2D, 0x2D),
                                                 QColor(0xEE, 0xEE, 0xEC))
                                  << false;
    QTest::newRow("black base") << DarkPalette(QColor(0x20, 0x20, 0x20), QColor(Qt::black),
                                               QColor(Qt::white))
                                << false;
}

void TestReadableColours::everyTextReads()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, light);
    QApplication::setPalette(palette);
    WindowFixture fixture;
    TMainPI &window = fixture.show();
    for (DigitMemo *memo : window.findChildren<DigitMemo *>())
        memo->setPlainText(QStringLiteral("3.1415926535897932384626433832795028841971"));
    if (light)
        QCOMPARE(window.findChild<DigitMemo *>(QStringLiteral("Memo1"))
                     ->palette()
                     .color(QPalette::Active, QPalette::Text),
                 MemoBlue);
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();

    int measured = 0;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Disabled controls are exempt from the contrast rule, as the rule itself says.
        const bool text = qobject_cast<QLabel *>(widget) ||
                          qobject_cast<QAbstractButton *>(widget) ||
                          qobject_cast<QComboBox *>(widget) || qobject_cast<DigitMemo *>(widget);
        if (!text || !widget->isVisible() || !widget->isEnabled() ||
            widget->objectName() == QLatin1String("Image1"))
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->text().trimmed().isEmpty())
            continue;
        // Inside the frames and bevels that buttons, drop-downs and memos draw around their text.
        const int inset = label ? 0 : 4;
        const QRect area = QRect(widget->mapTo(&window, QPoint()), widget->size())
                               .adjusted(inset, inset, -inset, -inset)
                               .intersected(window.rect());
        const double contrast = TextContrast(shot.copy(area));
        QVERIFY2(contrast >= ReadableContrast,
                 qPrintable(QStringLiteral("%1: %2:1").arg(widget->objectName()).arg(contrast)));
        ++measured;
    }
    // The banner text, START and the two selectors that the user can reach, caption, memo and
    // result label of the two columns in use, and the version and maker in the status bar.
    QVERIFY2(measured >= 12, qPrintable(QString::number(measured)));
}

QTEST_MAIN(TestReadableColours)
#include "tst_readablecolours.moc"
