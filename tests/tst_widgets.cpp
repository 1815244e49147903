/*
 * Draws the lamp, shadowed label and bevel line widgets on a plain coloured surface and compares
 * the grabbed pixels with exact colours; blinking, embedded images and translations are checked
 * directly. Qt Test runs the private slots in the order they are declared, each slot with a
 * matching _data function once per row of that table. State within a test is its own, but the
 * resources registered at the start and the translations installed at the end belong to the whole
 * process, so the order of the slots matters.
 */
#include "app/BevelLine.h"
#include "app/LedIndicator.h"
#include "app/QtGermanTexts.h"
#include "app/ShadowLabel.h"

#include <QImage>
#include <QtTest>

#include <memory>

namespace {

// Pixels are compared with these for equality, without tolerance, so the backdrop has to differ
// from each colour a widget is expected to draw.
const QColor Backdrop{0x00, 0x00, 0xC0};
const QColor Red{0xFF, 0x00, 0x00};
const QColor Shadow{0x4E, 0x4E, 0x4E};
const QColor Grey{0x80, 0x80, 0x80};

// A plain surface of a known colour for the transparent widgets to be drawn on.
std::unique_ptr<QWidget> MakeBackdrop(QSize size)
{
    // The caller owns the surface, and a widget created with it as parent is deleted with it. That
    // is why the tests keep such widgets as raw pointers.
    auto backdrop = std::make_unique<QWidget>();
    QPalette pal = backdrop->palette();
    pal.setColor(QPalette::Window, Backdrop);
    backdrop->setPalette(pal);
    backdrop->setAutoFillBackground(true);
    backdrop->resize(size);
    return backdrop;
}

QColor Pixel(QWidget &surface, QPoint at)
{
    // Each call renders the surface and its children anew, without showing a window, so a change
    // made just before is seen. The point counts image pixels, which match widget coordinates at a
    // device pixel ratio of 1.
    return surface.grab().toImage().pixelColor(at);
}

// Aliased glyphs make every text pixel exactly the text or the shadow colour.
QFont CrispFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Resources linked in from a static library are not registered by themselves; the ":/" paths
    // of the artwork test need this to have run.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void ledShowsColourOfStatus_data();
    void ledShowsColourOfStatus();
    void ledOnColourSetWhileOffShowsAtNextOn();
    void ledBlinksWhileActive_data();
    void ledBlinksWhileActive();
    void ledStillWhileMinimised();

    void shadowFollowsTextByShadowSize_data();
    void shadowFollowsTextByShadowSize();
    void shadowLabelLineBreaks();
    void shadowLabelDisabledIsGrey();

    void bevelLineAlongBottomEdge_data();
    void bevelLineAlongBottomEdge();

    void artwork_data();
    void artwork();

    // Last: it leaves Qt's German texts installed.
    void qtTextsInGerman();
};

void TestWidgets::ledShowsColourOfStatus_data()
{
    QTest::addColumn<bool>("status");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("on") << true << LedIndicator::Lime;
    QTest::newRow("off") << false << Red;
}

void TestWidgets::ledShowsColourOfStatus()
{
    QFETCH(bool, status);
    QFETCH(QColor, expected);
    auto backdrop = MakeBackdrop({17, 17});
    auto *led = new LedIndicator(backdrop.get());
    led->resize(17, 17);
    // A new lamp is lit and not blinking; the blink tests start from this state too.
    QVERIFY(led->status());
    QVERIFY(!led->active());

    led->setStatus(status);
    QCOMPARE(led->currentColor(), expected);
    const QImage image = backdrop->grab().toImage();
    // This point lies inside the lamp, while the two corners below lie outside it and must let the
    // backdrop through.
    QCOMPARE(image.pixelColor(10, 11), expected);
    QCOMPARE(image.pixelColor(0, 0), Backdrop);
    QCOMPARE(image.pixelColor(16, 16), Backdrop);
    QCOMPARE(led->accessibleDescription(), status ? QStringLiteral("an") : QStringLiteral("aus"));
    // What the lamp's tooltip tells follows its status in the description.
    led->setToolTip(QStringLiteral("37 %"));
    QCOMPARE(led->accessibleDescription(),
             status ? QStringLiteral("an, 37 %") : QStringLiteral("aus, 37 %"));
    // With the tooltip already set, a change of status alone must rebuild the description: "an, 37
    // %" turns into "aus, 37 %".
    led->setStatus(!status);
    QCOMPARE(led->accessibleDescription(),
             status ? QStringLiteral("aus, 37 %") : QStringLiteral("an, 37 %"));
}

void TestWidgets::ledOnColourSetWhileOffShowsAtNextOn()
{
    auto backdrop = MakeBackdrop({17, 17});
    auto *led = new LedIndicator(backdrop.get());
    led->resize(17, 17);
    const QColor blue{0x00, 0x00, 0xFF};

    // The lamp has to be off before the new colour is set, so that the colour is stored without
    // showing yet.
    led->setStatus(false);
    led->setColorOn(blue);
    QCOMPARE(led->colorOn(), blue);
    QCOMPARE(led->currentColor(), Red);
    QCOMPARE(Pixel(*backdrop, {10, 11}), Red);

    led->setStatus(true);
    QCOMPARE(led->currentColor(), blue);
    QCOMPARE(Pixel(*backdrop, {10, 11}), blue);
}

void TestWidgets::ledBlinksWhileActive_data()
{
    QTest::addColumn<int>("flipsBeforeStop");
    // Counted from a lit lamp: one flip leaves it off, two leave it on again.
    QTest::newRow("stopped while off") << 1;
    QTest::newRow("stopped while on") << 2;
}

void TestWidgets::ledBlinksWhileActive()
{
    QFETCH(int, flipsBeforeStop);
    QWidget window;
    auto *led = new LedIndicator(&window);
    led->setInterval(40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    led->setActive(true);
    QVERIFY(led->active());
    bool expected = true;
    for (int flip = 0; flip < flipsBeforeStop; ++flip) {
        expected = !expected;
        // Waits for each flip in turn, up to a second, so a slow machine delays the test rather
        // than failing it at once.
        QVERIFY(QTest::qWaitFor([&] { return led->status() == expected; }, 1000));
    }
    led->setActive(false);
    QVERIFY(!led->active());
    // Five intervals of 40 ms, time enough for a lamp that still blinked to flip. Stopping must
    // keep the status of the last flip, not switch the lamp back on.
    QTest::qWait(200);
    QCOMPARE(led->status(), expected);
}

void TestWidgets::ledStillWhileMinimised()
{
    QWidget window;
    auto *led = new LedIndicator(&window);
    led->setInterval(30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Minimised before blinking starts, so that no flip can happen while the window is still
    // visible.
    window.showMinimized();
    QVERIFY(window.isMinimized());
    led->setActive(true);
    QTest::qWait(300);
    QVERIFY(led->status());

    // Restoring the window alone must set the lamp blinking, without a second setActive.
    window.showNormal();
    QVERIFY(QTest::qWaitFor([&] { return !led->status(); }, 1000));
}

void TestWidgets::shadowFollowsTextByShadowSize_data()
{
    QTest::addColumn<int>("shadowSize");
    QTest::newRow("1 px") << 1;
    QTest::newRow("2 px") << 2;
}

// The shadowed label shows the text exactly where an unshadowed one does, and the shadow is
// that text moved right and down by the shadow size, hidden wherever the text covers it.
void TestWidgets::shadowFollowsTextByShadowSize()
{
    QFETCH(int, shadowSize);
    const auto render = [](int size) {
        auto backdrop = MakeBackdrop({300, 60});
        auto *label = new ShadowLabel(backdrop.get());
        label->setFont(CrispFont());
        label->setShadowSize(size);
        label->setText(QStringLiteral("Physikalische Kerne 4 (gyp)"));
        label->move(5, 7);
        // The image outlives the surface and its label, which are both destroyed on return.
        return backdrop->grab().toImage();
    };
    const QImage plain = render(0);
    const QImage shadowed = render(shadowSize);

    const auto isText = [&](int x, int y) {
        // Looking up the shadow's source near the left or top edge gives negative coordinates,
        // which count as no text.
        return x >= 0 && y >= 0 && plain.pixelColor(x, y) == QColor(Qt::white);
    };
    int textPixels = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            // Text is asked first because it covers the shadow. With a shadow size of 2, a text
            // pixel at 20,15 demands shadow at 22,17, unless the plain image has text there as
            // well.
            const QColor expected = isText(x, y)                             ? QColor(Qt::white)
                                    : isText(x - shadowSize, y - shadowSize) ? Shadow
                                                                             : Backdrop;
            if (shadowed.pixelColor(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("unexpected colour at %1,%2").arg(x).arg(y)));
            textPixels += isText(x, y);
        }
    }
    // Two blank images would match everywhere, so some text must really have been drawn.
    QVERIFY(textPixels > 50);
}

// The system's texts break lines with CR LF; the CR must neither show nor take room.
void TestWidgets::shadowLabelLineBreaks()
{
    const auto makeLabel = [](const QString &text) {
        auto label = std::make_unique<ShadowLabel>();
        label->setFont(CrispFont());
        label->setText(text);
        return label;
    };
    // The labels are not resized here, so the sizes compared are those they gave themselves.
    const auto oneLine = makeLabel(QStringLiteral("..."));
    const auto crlf = makeLabel(QStringLiteral("...\r\n.."));
    const auto lf = makeLabel(QStringLiteral("...\n.."));

    QCOMPARE(crlf->text(), QStringLiteral("...\r\n.."));
    // The first line is the wider one, so both widths are equal only if the CR adds nothing to it.
    QCOMPARE(crlf->width(), oneLine->width());
    QVERIFY2(crlf->height() > oneLine->height() * 3 / 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(crlf->height()).arg(oneLine->height())));
    QCOMPARE(crlf->grab().toImage(), lf->grab().toImage());
}

void TestWidgets::shadowLabelDisabledIsGrey()
{
    auto backdrop = MakeBackdrop({200, 30});
    auto *label = new ShadowLabel(backdrop.get());
    label->setFont(CrispFont());
    label->setText(QStringLiteral("Takt 2400 MHz"));
    label->setEnabled(false);

    const QImage image = backdrop->grab().toImage();
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QVERIFY(image.pixelColor(x, y) != Qt::white);
            grey += image.pixelColor(x, y) == Grey;
        }
    }
    // Without this, a label that drew nothing would pass the check for white.
    QVERIFY(grey > 20);
}

void TestWidgets::bevelLineAlongBottomEdge_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("line") << 2;
    QTest::newRow("frame") << 38;
}

void TestWidgets::bevelLineAlongBottomEdge()
{
    QFETCH(int, height);
    auto backdrop = MakeBackdrop({617, height});
    auto *bevel = new BevelLine(backdrop.get());
    bevel->resize(617, height);
    const QRgb dark = bevel->palette().color(QPalette::Dark).rgb();
    const QRgb light = bevel->palette().color(QPalette::Light).rgb();
    // If the two colours were alike, lines drawn in the wrong order would go unnoticed.
    QVERIFY(qGray(dark) < qGray(light));

    const QImage image = backdrop->grab().toImage();
    // Left end, middle and right end of the 617 pixels.
    for (int x : {0, 300, 616}) {
        QCOMPARE(image.pixel(x, height - 2), dark);
        QCOMPARE(image.pixel(x, height - 1), light);
        // At height 38 the line takes rows 36 and 37, and row 35 must still show the backdrop. At
        // height 2 there is no row above it.
        if (height > 2)
            QCOMPARE(image.pixel(x, height - 3), Backdrop.rgb());
    }
}

void TestWidgets::artwork_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("banner") << QStringLiteral(":/banner.png") << QSize(640, 60);
    QTest::newRow("icon 32") << QStringLiteral(":/nolvak-32.png") << QSize(32, 32);
    QTest::newRow("icon 16") << QStringLiteral(":/nolvak-16.png") << QSize(16, 16);
}

void TestWidgets::artwork()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    // A path that cannot be loaded gives a null image of size 0 by 0 and fails here.
    QCOMPARE(image.size(), size);
    // Only the banner is 640 wide; the icons are done once their size is right.
    if (size.width() != 640)
        return;

    // White text goes over the part that stays visible at the left: keep it dark.
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 11; x < 400; ++x)
            brightest = qMax(brightest, image.pixelColor(x, y).lightness());
    }
    // Lightness runs from 0 to 255, and the single brightest pixel of the region decides.
    QVERIFY2(brightest < 90, qPrintable(QString::number(brightest)));
}

// The window is German, and so are Qt's own texts in it: the shortcuts its menus show, the buttons
// of its message boxes.
void TestWidgets::qtTextsInGerman()
{
    QVERIFY2(LoadQtGermanTexts(*QCoreApplication::instance()),
             "Qt's translations not found; scripts/setup installs them");
    // NativeText is the translated form; PortableText would stay "Ctrl+C" in any language.
    QCOMPARE(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText),
             QStringLiteral("Strg+C"));
    // The lookup needs the exact context and source text, ampersand included, and returns the
    // source text when it finds no translation.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
}

// Widgets need a QApplication, which this main creates before the first slot runs.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
