// The help page on help databases the tests make: the topic tree read a level at a time, the viewer and its scroll
// bar, Home, full screen and back, and the buttons that ask for the tips and about dialogs. The page reads through
// the data module's read-only help connection, as in the program.

#include "Heard.h"
#include "Messages.h"
#include "Parts.h"

#include "app/frame_Help.h"
#include "formats/NoteFormat.h"
#include "skin/ImageList.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace skin;
using testsupport::part;

namespace {

// One row of the Help table as writeHelp() inserts it. parent holds the id of another topic, or -1
// for the top level; text holds the stored note, or bytes that are no note at all where a test
// wants that.
struct Topic {
    qint64 id;
    qint64 parent;
    QString name;
    QByteArray text;
};

// Only the paragraphs are set; everything else in the note keeps its default.
formats::NoteDocument noteOf(const QList<formats::NoteParagraph>& paragraphs) {
    formats::NoteDocument note;
    note.paragraphs = paragraphs;
    return note;
}

// The heading's item carries number 1 and the body's number 0; topics() checks that the first of
// them comes out bold and blue. Each is a paragraph of its own, so toPlainText() gives the two
// joined by a newline.
QByteArray textNote(const QString& heading, const QString& body) {
    return formats::writeNote(noteOf({{0, {formats::textItem(1, heading)}}, {0, {formats::textItem(0, body)}}}));
}

QByteArray longNote(int paragraphs) {
    QList<formats::NoteParagraph> list;
    for (int i = 0; i < paragraphs; ++i)
        list.append({0, {formats::textItem(0, QStringLiteral("Line %1 of a long topic.").arg(i))}});
    return formats::writeNote(noteOf(list));
}

// Draws the picture in memory, so the test needs no image file. The size told to the note must be
// the image's own, 120 by 80. The text paragraph ahead of the picture lets a test recognise the
// page by its words.
QByteArray pictureNote() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    formats::NotePicture picture{formats::PictureFormat::Png, png, QSize(120, 80)};
    return formats::writeNote(noteOf(
        {{0, {formats::textItem(0, QStringLiteral("Above the picture"))}}, {1, {formats::pictureItem(0, picture)}}}));
}

// The manual of these tests: two top-level topics, the second with children, one of which has its own.
const QList<Topic>& manual() {
    // Built once, at the first call, so the returned reference stays good for the whole run. By
    // ids the tree is 1, and 2 with 3 and 4 below it, and 5 below 3. Topic 3 is long enough to
    // need the scroll bar, 4 holds the picture, and 5 holds bytes that do not read as a note.
    static const QList<Topic> topics{
        {1, -1, QStringLiteral("Welcome"), textNote(QStringLiteral("Welcome"), QStringLiteral("Start here."))},
        {2, -1, QStringLiteral("Calendar"), textNote(QStringLiteral("Calendar"), QStringLiteral("The week."))},
        {3, 2, QStringLiteral("Tasks"), longNote(120)},
        {4, 2, QStringLiteral("Alarms"), pictureNote()},
        {5, 3, QStringLiteral("Categories"), QByteArray("this is no note")},
    };
    return topics;
}

} // namespace

// Every test starts from the fresh folder and data module of init(), writes its help database with
// writeHelp() and only then calls shownPage(), which opens it. The page is a local of the test, so
// it is gone before cleanup() destroys the data module it reads through.
class TestHelpPage : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // Reset in cleanup(), so its connections are gone before the next init() replaces folder_ and
    // with it removes the database file.
    std::unique_ptr<TdatMain> data_;
    // The recorder keeps hold of this list from initTestCase() to cleanupTestCase(). No test here
    // expects a message, so a single entry fails cleanup().
    QList<Message> messages_;

    QString helpPath() const { return folder_->filePath(QStringLiteral("Help.exe")); }

    // With withTable false the file is still a real database but holds only an unrelated table.
    // The topics must then be empty, since the inserts need the Help table. The connection is
    // local and ends before the page opens the file.
    void writeHelp(const QList<Topic>& topics, bool withTable = true) {
        store::SqlDatabase db;
        db.open(helpPath());
        if (withTable)
            db.exec(store::helpTable().createSql(QStringLiteral("Help")));
        else
            db.exec(QStringLiteral("Create Table Other (Id Integer)"));
        // Positions count from 1. The icon is the id modulo 3, so Welcome gets 1, Calendar 2 and
        // Tasks 0; treeReadOnExpansion() looks for picture 2 on Calendar. Binding lets the note's
        // raw bytes go in without quoting.
        for (const Topic& t : topics)
            db.prepare(QStringLiteral("Insert Into Help (Id, Icon, Name, Parent, Text) Values (?, ?, ?, ?, ?)"))
                .bind(1, t.id)
                .bind(2, int(t.id % 3))
                .bind(3, t.name)
                .bind(4, t.parent)
                .bind(5, t.text)
                .run();
    }

    // The order matters: the path is set before the connection opens, and InitHelp() reads the
    // topics through that connection. The page has no parent, so it shows as a window of its own,
    // and the caller owns it.
    std::unique_ptr<TfHelp> shownPage() {
        data_->dbHelp.setPath(helpPath());
        data_->dbHelp.connect(true);
        auto page = std::make_unique<TfHelp>(nullptr);
        page->InitHelp();
        page->show();
        // QVERIFY leaves its function with a plain return, which would not compile in one that
        // returns a pointer; the lambda gives it a void function to leave. After a failure the
        // page is still returned, and the test is already marked as failed.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(page.get())); }();
        return page;
    }

    static QTreeWidget* tree(TfHelp* page) { return part<QTreeWidget>(page, "tvContent"); }
    static QTextBrowser* viewer(TfHelp* page) { return part<QTextBrowser>(page, "rvHelp"); }
    static QString shown(TfHelp* page) { return viewer(page)->toPlainText(); }

    // Direct children only, in the order of the tree; a node whose children are not read yet gives
    // an empty list.
    static QStringList names(const QTreeWidgetItem* parent) {
        QStringList list;
        for (int i = 0; i < parent->childCount(); ++i)
            list << parent->child(i)->text(0);
        return list;
    }

    // The top-level nodes are the children of the tree's invisible root, so names() serves for
    // them as well.
    static QStringList topLevelNames(QTreeWidget* tree) { return names(tree->invisibleRootItem()); }

    // A node whose children are not read has none to count, so only its indicator policy can tell
    // that it may be opened. Once the children are there, Qt's default policy shows the button
    // because of them.
    static bool hasExpandButton(const QTreeWidgetItem* node) {
        return node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || node->childCount() > 0;
    }

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        applySkin(*qApp);
        testsupport::recordMessages(messages_);
    }

    void cleanupTestCase() { testsupport::stopRecordingMessages(); }

    // Replacing folder_ deletes the folder of the test before, together with its help database, so
    // no topics carry over.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        data_ = std::make_unique<TdatMain>();
        messages_.clear();
    }

    // The data module goes first, so that a message raised while it shuts down is counted too.
    // This check is also what proves that tableMissing() stays silent.
    void cleanup() {
        data_.reset();
        QVERIFY(messages_.isEmpty());
    }

    // Geometries are relative to each control's parent. The contents end at 16 + 137 = 153 and the
    // manual starts at 160, which leaves a gap of 7; each panel starts at 32, right below its
    // title of 16 + 16. Captions are compared for title bars and buttons, hints for buttons alone.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("page") << "fHelp" << QRect(0, 0, 607, 343) << ""
                              << "";
        QTest::newRow("titleContent") << "titleContent" << QRect(16, 16, 137, 16) << "Content:"
                                      << "";
        QTest::newRow("titleHelp") << "titleHelp" << QRect(160, 16, 433, 16) << "Manul:"
                                   << "";
        QTest::newRow("palContent") << "palContent" << QRect(16, 32, 137, 265) << ""
                                    << "";
        QTest::newRow("palHelp") << "palHelp" << QRect(160, 32, 433, 265) << ""
                                 << "";
        QTest::newRow("btnHome") << "btnHome" << QRect(16, 312, 65, 25) << "Home"
                                 << "Go home";
        QTest::newRow("btnFullScreen") << "btnFullScreen" << QRect(160, 312, 73, 25) << "&Full Screen"
                                       << "Switch between Full screen and Normal screen view";
        QTest::newRow("btnTips") << "btnTips" << QRect(240, 312, 75, 25) << "&Tip of the day"
                                 << "";
        QTest::newRow("btnAbout") << "btnAbout" << QRect(320, 312, 75, 25) << "&About..."
                                  << "";
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        writeHelp(manual());
        auto page = shownPage();
        QWidget* control = name == page->objectName() ? page.get() : part(page.get(), name);
        // The page is a window here, and its position is the window system's choice, so only its
        // size is compared.
        QCOMPARE(control == page.get() ? QRect(QPoint(0, 0), control->size()) : control->geometry(), geometry);
        if (auto* title = qobject_cast<TitleBar*>(control)) {
            QCOMPARE(title->caption(), caption);
            QCOMPARE(title->cursor().shape(), Qt::PointingHandCursor);
        }
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
            // A screen reader gets the caption without the shortcut mark, then the hint: "&Tip of
            // the day" is heard as "Tip of the day", followed by an empty string.
            QCOMPARE(testsupport::heard(button), (QStringList{QString(caption).remove(QLatin1Char('&')), hint}));
        }
    }

    // The top level comes at once, the first topic selected and shown; a topic with children has its expand
    // button before they were ever read, and they are read at each expansion, anew.
    void treeReadOnExpansion() {
        writeHelp(manual());
        auto page = shownPage();
        QTreeWidget* tv = tree(page.get());
        QCOMPARE(topLevelNames(tv), (QStringList{"Welcome", "Calendar"}));
        QCOMPARE(tv->currentItem(), tv->topLevelItem(0));
        QCOMPARE(shown(page.get()), QStringLiteral("Welcome\nStart here."));
        QCOMPARE(testsupport::heard(tv).value(0), QStringLiteral("Content"));

        QTreeWidgetItem* welcome = tv->topLevelItem(0);
        QTreeWidgetItem* calendar = tv->topLevelItem(1);
        QVERIFY(!hasExpandButton(welcome));
        QVERIFY(hasExpandButton(calendar));
        // The button is there although no child has been read, which shows that opening the page
        // reads one level only.
        QCOMPARE(calendar->childCount(), 0);
        // Icons cannot be compared directly, so both are turned into images. Calendar has id 2,
        // and 2 modulo 3 gives picture 2.
        QCOMPARE(calendar->icon(0).pixmap(20, 20).toImage(), skin::ImageLists::instance().Outline.pixmap(2).toImage());

        // By keyboard: to the second topic, and open it.
        tv->setFocus();
        QTest::keyClick(tv, Qt::Key_Down);
        QCOMPARE(tv->currentItem(), calendar);
        QCOMPARE(shown(page.get()), QStringLiteral("Calendar\nThe week."));
        QTest::keyClick(tv, Qt::Key_Right);
        QVERIFY(calendar->isExpanded());
        QCOMPARE(names(calendar), (QStringList{"Tasks", "Alarms"}));
        // Tasks has Categories below it; Alarms has nothing yet, until the row added further down.
        QVERIFY(hasExpandButton(calendar->child(0)));
        QVERIFY(!hasExpandButton(calendar->child(1)));

        // Collapsing drops the children and keeps the button; a child added meanwhile shows at the next expansion.
        tv->collapseItem(calendar);
        QCOMPARE(calendar->childCount(), 0);
        QVERIFY(hasExpandButton(calendar));
        {
            // The block closes this second connection before the node is opened again. The new row
            // has parent 4, Alarms, so the button must now appear on Alarms; a list kept from the
            // first expansion would still show it without one.
            store::SqlDatabase writer;
            writer.open(helpPath());
            writer.exec(QStringLiteral("Insert Into Help (Id, Icon, Name, Parent) Values (6, 0, 'Snooze', 4)"));
        }
        tv->expandItem(calendar);
        QCOMPARE(names(calendar), (QStringList{"Tasks", "Alarms"}));
        QVERIFY(hasExpandButton(calendar->child(1)));
        tv->expandItem(calendar->child(1));
        QCOMPARE(names(calendar->child(1)), QStringList{"Snooze"});
    }

    // Collapsing the node above the topic shown selects that node and shows it.
    void collapseAboveTheShownTopic() {
        writeHelp(manual());
        auto page = shownPage();
        QTreeWidget* tv = tree(page.get());
        QTreeWidgetItem* calendar = tv->topLevelItem(1);
        tv->expandItem(calendar);
        tv->setCurrentItem(calendar->child(1));
        // The text goes on after these words with the picture's own paragraph, so only the first
        // 17 characters, the length of "Above the picture", are compared.
        QCOMPARE(shown(page.get()).left(17), QStringLiteral("Above the picture"));
        // Collapsing removes the very node that is current, so the selection has to move up or the
        // viewer would show a topic that is no longer in the tree.
        tv->collapseItem(calendar);
        QCOMPARE(tv->currentItem(), calendar);
        QCOMPARE(shown(page.get()), QStringLiteral("Calendar\nThe week."));
    }

    // A right click on a node selects it and shows its topic, as a left click does.
    void rightClickSelects() {
        writeHelp(manual());
        auto page = shownPage();
        QTreeWidget* tv = tree(page.get());
        // visualItemRect() answers in the viewport's coordinates, so the click goes to the
        // viewport and not to the tree around it.
        const QRect second = tv->visualItemRect(tv->topLevelItem(1));
        QTest::mouseClick(tv->viewport(), Qt::RightButton, {}, second.center());
        QCOMPARE(tv->currentItem(), tv->topLevelItem(1));
        QCOMPARE(shown(page.get()), QStringLiteral("Calendar\nThe week."));
    }

    // A topic's document: styles, a picture, and a text that is no document shows an empty page.
    void topics() {
        writeHelp(manual());
        auto page = shownPage();
        QTreeWidget* tv = tree(page.get());
        QTextBrowser* rv = viewer(page.get());
        // The first fragment of the first block is the heading of Welcome, the topic shown from
        // the start.
        const QTextCharFormat heading = rv->document()->begin().begin().fragment().charFormat();
        QVERIFY(heading.font().bold());
        QCOMPARE(heading.foreground().color(), QColor(Qt::blue));

        tv->expandItem(tv->topLevelItem(1));
        tv->setCurrentItem(tv->topLevelItem(1)->child(1));
        int pictures = 0;
        // A picture in a text document is a fragment with an image format, so every fragment of
        // every block is looked at.
        for (QTextBlock block = rv->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    ++pictures;
        QCOMPARE(pictures, 1);

        // Categories does not exist as a node until Tasks is expanded, so the expansion must come
        // before the selection.
        tv->expandItem(tv->topLevelItem(1)->child(0));
        tv->setCurrentItem(tv->topLevelItem(1)->child(0)->child(0));
        QCOMPARE(tv->currentItem()->text(0), QStringLiteral("Categories"));
        QVERIFY(shown(page.get()).isEmpty());
    }

    // The page's scroll bar shows only for a topic longer than the viewer and moves with it, both ways.
    void scrollBar() {
        writeHelp(manual());
        auto page = shownPage();
        QTreeWidget* tv = tree(page.get());
        QTextBrowser* rv = viewer(page.get());
        auto* bar = part<QScrollBar>(page.get(), "scrollbarHelpV");
        QVERIFY(bar->isHidden());
        // The viewer lies one pixel inside its panel of 433 by 265, which leaves 431 by 263 while
        // the bar is hidden.
        QCOMPARE(rv->geometry(), QRect(1, 1, 431, 263));
        // The viewer's own bar is never drawn but still keeps the range and the position; the
        // page's bar mirrors both.
        QCOMPARE(rv->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        tv->expandItem(tv->topLevelItem(1));
        tv->setCurrentItem(tv->topLevelItem(1)->child(0));
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->width(), 17);
        QCOMPARE(bar->singleStep(), 32);
        QCOMPARE(bar->pageStep(), 128);
        QCOMPARE(bar->maximum(), rv->verticalScrollBar()->maximum());
        QVERIFY(bar->maximum() > 0);
        // The bar takes its room from the viewer: 414 + 17 = 431.
        QCOMPARE(rv->width() + bar->width(), 431);
        QCOMPARE(bar->value(), 0);

        // One page is 128, four single steps of 32. The viewer must land on the same number, since
        // the two bars share one scale.
        QTest::keyClick(bar, Qt::Key_PageDown);
        QCOMPARE(bar->value(), 128);
        QCOMPARE(rv->verticalScrollBar()->value(), 128);
        // The viewer scrolled by its keys: the page's bar follows.
        rv->setFocus();
        // How far the viewer's own page key goes is not fixed here, so the test asks only for
        // movement and for the two bars to agree.
        const int before = rv->verticalScrollBar()->value();
        QTest::keyClick(rv, Qt::Key_PageDown);
        QVERIFY(rv->verticalScrollBar()->value() > before);
        QCOMPARE(bar->value(), rv->verticalScrollBar()->value());
        // More pages than the topic has; further presses at the end change nothing, so both bars
        // must rest at their maximum.
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(rv, Qt::Key_PageDown);
        QCOMPARE(rv->verticalScrollBar()->value(), rv->verticalScrollBar()->maximum());
        QCOMPARE(bar->value(), bar->maximum());

        tv->setCurrentItem(tv->topLevelItem(0));
        QVERIFY(bar->isHidden());
        QCOMPARE(rv->width(), 431);
    }

    // Full screen widens the manual over the contents and relabels the button; the second click puts all back.
    // A click on either title bar does the same.
    void fullScreenAndBack() {
        writeHelp(manual());
        auto page = shownPage();
        auto* button = part<QPushButton>(page.get(), "btnFullScreen");
        QCOMPARE(button->text(), QStringLiteral("&Full Screen"));
        QVERIFY(!page->fullScreen());
        // The first round uses the button and the second the title bar. The second also starts
        // from what the first left behind, so a state not fully put back shows up there.
        for (int round = 0; round < 2; ++round) {
            if (round == 0)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                QTest::mouseClick(part(page.get(), "titleHelp"), Qt::LeftButton);
            QVERIFY(page->fullScreen());
            QCOMPARE(button->text(), QStringLiteral("&Normal"));
            QCOMPARE(testsupport::heard(button).value(0), QStringLiteral("Normal"));
            // The left edge moves from 160 to 16 and the width grows by the same 144, from 433 to
            // 577, so the right edge stays at 593. The viewer inside keeps its border of one pixel
            // on each side: 575.
            QCOMPARE(part(page.get(), "titleHelp")->geometry(), QRect(16, 16, 577, 16));
            QCOMPARE(part(page.get(), "palHelp")->geometry(), QRect(16, 32, 577, 265));
            QCOMPARE(viewer(page.get())->width(), 575);
            QVERIFY(!part(page.get(), "palContent")->isVisible());
            QVERIFY(!part(page.get(), "titleContent")->isVisible());

            if (round == 0)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                QTest::mouseClick(part(page.get(), "titleHelp"), Qt::LeftButton);
            QVERIFY(!page->fullScreen());
            QCOMPARE(button->text(), QStringLiteral("&Full screen"));
            QCOMPARE(part(page.get(), "titleHelp")->geometry(), QRect(160, 16, 433, 16));
            QCOMPARE(part(page.get(), "palHelp")->geometry(), QRect(160, 32, 433, 265));
            QCOMPARE(viewer(page.get())->width(), 431);
            QVERIFY(part(page.get(), "palContent")->isVisible());
            QVERIFY(part(page.get(), "titleContent")->isVisible());
        }
    }

    // From the keyboard: Tab walks from the topics to the text and the buttons, and the space bar presses them.
    void keyboard() {
        writeHelp(manual());
        auto page = shownPage();
        page->activateWindow();
        // Focus settles only in an active window, so the walk with Tab must wait for this.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        tree(page.get())->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), tree(page.get()));
        // The names are the tab order. Each Tab goes to whatever holds the focus at that moment,
        // so a control that kept the key for itself, as a text view may, would fail at the next
        // name.
        for (const char* next : {"rvHelp", "btnHome", "btnFullScreen", "btnTips", "btnAbout"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
        // The space bar presses the button that has the focus.
        QWidget* fullScreen = part(page.get(), "btnFullScreen");
        fullScreen->setFocus();
        QTest::keyClick(fullScreen, Qt::Key_Space);
        QVERIFY(page->fullScreen());
        QTest::keyClick(fullScreen, Qt::Key_Space);
        QVERIFY(!page->fullScreen());
        QSignalSpy tips(page.get(), &TfHelp::tipsRequested);
        QTest::keyClick(part(page.get(), "btnTips"), Qt::Key_Space);
        QCOMPARE(tips.size(), 1);
    }

    // Home goes back to the first topic.
    void home() {
        writeHelp(manual());
        auto page = shownPage();
        QTreeWidget* tv = tree(page.get());
        tv->setCurrentItem(tv->topLevelItem(1));
        QTest::mouseClick(part(page.get(), "btnHome"), Qt::LeftButton);
        QCOMPARE(tv->currentItem(), tv->topLevelItem(0));
        QCOMPARE(shown(page.get()), QStringLiteral("Welcome\nStart here."));
    }

    // An empty Help table: no nodes, nothing shown, and Home does nothing.
    void emptyHelpTable() {
        writeHelp({});
        auto page = shownPage();
        QCOMPARE(tree(page.get())->topLevelItemCount(), 0);
        QVERIFY(shown(page.get()).isEmpty());
        // There is no first topic to go to, so Home must leave the current item null.
        QTest::mouseClick(part(page.get(), "btnHome"), Qt::LeftButton);
        QCOMPARE(tree(page.get())->currentItem(), nullptr);
        QVERIFY(shown(page.get()).isEmpty());
        QVERIFY(part(page.get(), "scrollbarHelpV")->isHidden());
    }

    // A help database without its table: the page stays empty and says nothing.
    void tableMissing() {
        writeHelp({}, false);
        auto page = shownPage();
        QCOMPARE(tree(page.get())->topLevelItemCount(), 0);
        QVERIFY(shown(page.get()).isEmpty());
        // Home must stay silent here too; cleanup() fails if it raises a message.
        QTest::mouseClick(part(page.get(), "btnHome"), Qt::LeftButton);
    }

    // The two buttons ask for the tips and the about dialog, which the main window opens.
    void tipsAndAboutRequested() {
        writeHelp(manual());
        auto page = shownPage();
        QSignalSpy tips(page.get(), &TfHelp::tipsRequested);
        QSignalSpy about(page.get(), &TfHelp::aboutRequested);
        QTest::mouseClick(part(page.get(), "btnTips"), Qt::LeftButton);
        QCOMPARE(tips.size(), 1);
        // Checked between the two clicks, so two buttons wired to each other's signal would be
        // noticed.
        QCOMPARE(about.size(), 0);
        QTest::mouseClick(part(page.get(), "btnAbout"), Qt::LeftButton);
        QCOMPARE(about.size(), 1);
    }
};

// Supplies main() with an application object. The moc output is included below because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
