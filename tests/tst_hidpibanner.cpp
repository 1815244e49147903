// At a scale of 2 the banner is drawn from the picture made for twice the density, pixel for
// pixel, not from the 640 x 60 picture upscaled; the window icon offers every installed size.

#include "tests/WindowFixture.h"

#include <QtTest>

#include <QApplication>
#include <QLabel>

class TestHiDpiBanner : public QObject
{
    Q_OBJECT

private slots:
    void bannerIsTheDoubleDensityPicture();
    void windowIconHasEveryInstalledSize();
};

void TestHiDpiBanner::bannerIsTheDoubleDensityPicture()
{
    WindowFixture fixture;
    TMainPI &window = fixture.show();
    QCOMPARE(window.devicePixelRatioF(), 2.0);
    auto *image1 = fixture.child<QLabel>(QStringLiteral("Image1"));
    const QImage drawn = image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(1234, 120));
    const QImage picture =
        QImage(QStringLiteral(":/banner@2x.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(1280, 120));
    // Centred as at a scale of 1, where 11 of its pixels are cut off at the left: 22 here.
    QCOMPARE(drawn, picture.copy(22, 0, 1234, 120));
}

void TestHiDpiBanner::windowIconHasEveryInstalledSize()
{
    WindowFixture fixture;
    const QList<QSize> sizes = fixture.window().windowIcon().availableSizes();
    for (const int size : {16, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

int main(int argc, char *argv[])
{
    // The scale a HiDPI desktop sets; it must be in place before the application starts.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestHiDpiBanner test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpibanner.moc"
