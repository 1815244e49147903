// No text of the window is cut off under the styles Debian ships for Qt 6: every entry of the
// drop-down lists fits the room that the style really paints a list's text in, and every label's
// and button's text fits its control.

#include "app/HistoryDialog.h"
#include "app/ProgramFonts.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTabWidget>

namespace {

// Where a drop-down list's text shows under `style`: a run of full blocks, longer than the list,
// drawn as the list's text, inks exactly that room.
QRect PaintedTextRoom(const QComboBox &combo, const QStyle &style)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    option.currentText = QString(80, QChar(0x2588));
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        option.palette.setColor(role, Qt::black);
    QImage image(combo.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(combo.font());
        style.drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, &combo);
    }
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 127)
                inked |= QRect(x, y, 1, 1);
    return inked;
}

// How far a label's text inks to the right of where it starts: a closing colon's empty right side
// may lie beyond the label.
int InkedWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, metrics.boundingRect(line).right() + 1);
    return widest;
}

// A text as a label or button shows it: without the ampersand that marks its mnemonic.
QString WithoutMnemonic(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(u'&')
        .replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

} // namespace

class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextFits_data();
    void everyTextFits();
    void historyTextsFit_data();
    void historyTextsFit();
};

void TestTextsFit::initTestCase()
{
    AddProgramFonts();
}

void TestTextsFit::everyTextFits_data()
{
    QTest::addColumn<QString>("style");
    for (const char *style : {"Fusion", "Windows", "Adwaita", "Adwaita-Dark"})
        QTest::newRow(style) << QString::fromLatin1(style);
}

void TestTextsFit::historyTextsFit_data()
{
    everyTextFits_data();
}

void TestTextsFit::everyTextFits()
{
    QFETCH(QString, style);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP(qPrintable(style + QStringLiteral(" is not installed (adwaita-qt6)")));
    QApplication::setStyle(style);
    WindowFixture fixture;
    TMainPI &window = fixture.show();
    // The window's own geometry holds under every style.
    const auto *pisets = fixture.child<QComboBox>(QStringLiteral("Pisets"));
    QCOMPARE(pisets->geometry(), QRect(311, 70, 100, 21));

    const QList<QComboBox *> combos = window.findChildren<QComboBox *>();
    QCOMPARE(combos.size(), 3);
    for (QComboBox *combo : combos) {
        const QRect room = PaintedTextRoom(*combo, *combo->style());
        // Where the style's own room holds the entries, they start where the style puts them.
        if (style == QLatin1String("Fusion") || style == QLatin1String("Windows")) {
            const QRect styleRoom = PaintedTextRoom(*combo, *QApplication::style());
            QCOMPARE(room.topLeft(), styleRoom.topLeft());
            QCOMPARE(room.height(), styleRoom.height());
        }
        QVERIFY2(room.height() >= combo->fontMetrics().height(), qPrintable(combo->objectName()));
        for (int i = 0; i < combo->count(); ++i) {
            const int width = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
            QVERIFY2(width <= room.width(),
                     qPrintable(QStringLiteral("%1 '%2': %3 px in %4 px")
                                    .arg(combo->objectName(), combo->itemText(i))
                                    .arg(width)
                                    .arg(room.width())));
        }
    }

    int labels = 0;
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const int width = InkedWidth(label->fontMetrics(), label->text());
        QVERIFY2(width <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 '%2': %3 px in %4 px")
                                .arg(label->objectName(), label->text())
                                .arg(width)
                                .arg(label->contentsRect().width())));
        ++labels;
    }
    // The banner text, the four column captions and result labels, the version, the maker.
    QVERIFY2(labels >= 11, qPrintable(QString::number(labels)));

    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= room.width(),
                 qPrintable(button->objectName()));
    }
}

// The history dialog at its smallest: each tab's one-line labels, buttons and check box.
void TestTextsFit::historyTextsFit()
{
    QFETCH(QString, style);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP(qPrintable(style + QStringLiteral(" is not installed (adwaita-qt6)")));
    QApplication::setStyle(style);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    HistoryDialog dialog({}, {home.filePath(QStringLiteral("Nolvak.cfg")), false});
    dialog.resize(dialog.minimumSizeHint());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tabs = dialog.findChild<QTabWidget *>();
    int checked = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
                continue;
            const int width = InkedWidth(label->fontMetrics(), WithoutMnemonic(label->text()));
            QVERIFY2(width <= label->contentsRect().width(), qPrintable(label->text()));
            ++checked;
        }
        for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool box = qobject_cast<QCheckBox *>(button);
            const QRect room = button->style()->subElementRect(
                box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
            QVERIFY2(button->fontMetrics().horizontalAdvance(WithoutMnemonic(button->text())) <=
                         room.width(),
                     qPrintable(button->text()));
            ++checked;
        }
    }
    // Stellen, Prozesse, the check box, three buttons of each tab's own, the lists' two titles,
    // Schließen on both tabs.
    QVERIFY2(checked >= 11, qPrintable(QString::number(checked)));
}

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
