// The skin's style sheet and the drop-down lists: every list opens below its box with at most its number of visible
// entries and scrolls to the rest, and a closed box looks as it would without that rule.

#include "skin/DrawnList.h"
#include "skin/Skin.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace {

QString skinSheet() {
    QFile file(QStringLiteral(":/skin/green.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString PopupRule = QStringLiteral("QComboBox { combobox-popup: 0; }");

// Whether the box's style opens its list as a menu over the box (which ignores the number of visible entries).
bool opensAsMenu(const QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    return box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box) != 0;
}

} // namespace

class TestSkinSheet : public QObject {
    Q_OBJECT

    // A box of the program's kinds with many entries, in a shown window.
    static std::unique_ptr<QWidget> windowWith(QComboBox*& plain, QComboBox*& drawn) {
        auto window = std::make_unique<QWidget>();
        window->resize(300, 100);
        plain = skin::place(new QComboBox(window.get()), 16, 16, 57, 20);
        for (int i = 0; i < 96; ++i)
            plain->addItem(QStringLiteral("%1:%2").arg(i / 4).arg(i % 4 * 15, 2, 10, QLatin1Char('0')));
        drawn = skin::place(new skin::DrawnComboBox(window.get(), 20,
                                                    [](QPainter& p, const QRect& r, const QModelIndex& index) {
                                                        p.drawText(r, index.data().toString());
                                                    }),
                            96, 16, 137, 20);
        for (int i = 0; i < 300; ++i)
            drawn->addItem(QStringLiteral("Friend %1").arg(i));
        drawn->setCurrentIndex(150);
        window->show();
        return window;
    }

private slots:
    void init() { skin::applySkin(*qApp); }
    void cleanup() { qApp->setStyleSheet(QString()); }

    void theSheetHoldsTheRule() { QVERIFY(skinSheet().contains(PopupRule)); }

    void longListsOpenShort() {
        QComboBox *plain = nullptr, *drawn = nullptr;
        const auto window = windowWith(plain, drawn);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (QComboBox* box : {plain, drawn}) {
            QVERIFY(!opensAsMenu(box));
            box->showPopup();
            QAbstractItemView* list = box->view();
            QTRY_VERIFY(list->isVisible());
            const int rowHeight = list->sizeHintForRow(0);
            const QWidget* popup = list->window();
            QVERIFY2(popup->height() <= box->maxVisibleItems() * rowHeight + 12,
                     qPrintable(QStringLiteral("%1 rows of %2").arg(popup->height()).arg(rowHeight)));
            QVERIFY(list->verticalScrollBar()->maximum() > 0);
            // It opens below the box, not over it.
            QVERIFY(popup->geometry().top() >= box->mapToGlobal(QPoint(0, box->height())).y() - 1);
            QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
            box->hidePopup();
            QTRY_VERIFY(!list->isVisible());
        }
    }

    void closedBoxesLookTheSame() {
        QComboBox *plain = nullptr, *drawn = nullptr;
        const auto window = windowWith(plain, drawn);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QImage plainWith = plain->grab().toImage(), drawnWith = drawn->grab().toImage();
        QString without = skinSheet();
        QVERIFY(without.contains(PopupRule));
        without.remove(PopupRule);
        qApp->setStyleSheet(without);
        // Without the rule the style's menu comes back: the rule is what makes the lists short.
        QVERIFY(opensAsMenu(plain));
        QVERIFY(opensAsMenu(drawn));
        QCOMPARE(plain->grab().toImage(), plainWith);
        QCOMPARE(drawn->grab().toImage(), drawnWith);
    }
};

QTEST_MAIN(TestSkinSheet)
#include "tst_skinsheet.moc"
