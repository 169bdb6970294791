// The biorhythm analysis dialog, opened modally as its callers open it, read through its controls by name and
// closed with the keyboard. The advice texts below are typed out apart from the dialog, spelling included, so that
// a slip in either shows up.

#include "Heard.h"
#include "Messages.h"
#include "Parts.h"
#include "TestSupport.h"
#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "skin/Skin.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The position in the list is the row number that advice_data() uses, so a row inserted or moved
// here shifts the Boundary rows of that test too. The ranges in the row comments are phase days,
// the day count modulo 23, and together they cover 0 to 22 without a gap. The first entry is also
// what birthdayTexts(), heard() and reopenedDialogRefills() expect, because they all end on the
// birthday.
const QStringList PhysicalTexts = {
    // 0-1
    QStringLiteral("Your physical cycle is in the Critical Phase at the moment. But this critical phase will soon be "
                   "over within a day or two. Accidents may be a real threat at the moment as this is a time when you "
                   "will tend to be more clumsy or accident-prone."),
    // 2-4
    QStringLiteral(
        "Your physical cycle is moving up, so expect more energy. You should be feeling strong, energetic and less "
        "prone to illness now. You can look forward to having increased energy and vitality for the next few days."),
    // 5
    QStringLiteral(
        "Your physical cycle is moving up, so you should be strong and very energetic today. And you wll be less prone "
        "to illness now. You can look forward to having high levels of physical energy and vitality."),
    // 6-7
    QStringLiteral("Your physical cycle is moving down, but it is still very high so you should be strong and very "
                   "energetic and less prone to illness. you will be feeling exceptionally good at the moment. Make "
                   "use of your energy while you still can."),
    // 8-9
    QStringLiteral("You will be feeling good at the moment but this cycle is on its way down. You should be feeling "
                   "energetic but soon this may not be the case, so use your energy while it lasts. You can look "
                   "forward to having increased energy and vitality."),
    // 10-13
    QStringLiteral("Your physical cycle is moving down... It is also in the Critical Phase right now so you may be "
                   "more clumsy at the moment. Be careful in everything that you do right now. You could cause "
                   "accidents. You may also be more prone to colds and flu."),
    // 14-15
    QStringLiteral(
        "Your physical cycle is moving down, so expect even less energy than you have now. You will be feeling weak at "
        "the moment. Be careful as you will be much more prone to illness now. Get some rest."),
    // 16
    QStringLiteral("Your physical cycle is moving down, so you might be feeling very tired. You can expect to be "
                   "feeling even worse soon. You will be considerably more prone to illness now. You will be very weak "
                   "at the moment. Take it easy and get some rest."),
    // 17-18
    QStringLiteral("You are very down, physically, at the moment, however this will not be the case in a few days "
                   "time. You can look forward to feeling somewhat better soon. You will be much more much prone to "
                   "illness now. You need to pay special attention to it!"),
    // 19-20
    QStringLiteral("You are physically down at the moment so you will be feeling a bit weak. but you can look forward "
                   "to having increased energy and vitality soon. You will be more prone to illness right now."),
    // 21-22
    QStringLiteral("Your physical cycle is in the Critical Phase at the moment. Be careful in everything that you do "
                   "right now. Accidents may be a real threat at the moment as this is a time when you will tend to be "
                   "more clumsy or accident-prone."),
};

// Fourteen rows for the phase days 0 to 27 of the 28-day cycle, again addressed by position. Four
// of them hold for a single day (6, 16, 26 and 27), so being off by one day there picks a
// different text.
const QStringList EmotionalTexts = {
    // 0-1
    QStringLiteral(
        "Your emotional cycle is moving up, however, it is in the Critical Phase right now. You might feel disctracted "
        "or feel uncertain about yourself now. You can expect your emotional state to improve soon."),
    // 2-3
    QStringLiteral(
        "Your emotional cycle is moving up so expect to be feeling rather positive. And You will find that you should "
        "be getting along pretty well with people. This is perhaps a good time to spend with friends or family."),
    // 4-5
    QStringLiteral("Your emotional cycle is moving up so expect to be feeling rather positive. Also you should be in a "
                   "good mood for the next while and getting along pretty well with people. This is perhaps a good "
                   "time to spend with friends or family."),
    // 6
    QStringLiteral(
        "Your emotional cycle is peaking. You should be in a very good mood today, however this will change during the "
        "next few days. This is a very good time for socialising or spending time with friends or family."),
    // 7-8
    QStringLiteral("Your emotional cycle is moving down, but it is still very high so you will be on an emotional high "
                   "for some time. You will be feeling very good at the moment but not for too long."),
    // 9-10
    QStringLiteral("Your emotional cycle is moving down so expect your positive emotional state to change in the next "
                   "few days. You will find that you should be getting along pretty well with people but your mood "
                   "could swing in the next few days."),
    // 11-12
    QStringLiteral(
        "Your emotional cycle is moving down so expect your positive emotional state to change in the next few days. "
        "You will be feeling rather good but this is changing. This is a good time to spend with friends or family."),
    // 13-15
    QStringLiteral("Your emotional cycle is moving down, however, it is in Critical Phase right now. You might feel "
                   "disctracted or feel uncertain about yourself now. You can expect your emotional state to worsen."),
    // 16
    QStringLiteral("Your emotional cycle is moving down, so expect to be feeling less and less positive. You should "
                   "not be feeling very good and the situation is not going to get better too soon. This is not a good "
                   "time to spend with friends."),
    // 17-19
    QStringLiteral(
        "Your emotional cycle is moving down, so expect to be feeling less and less positive. You can expect your mood "
        "not to be too good. This is not a good time to spend with friends. It might be better to be alone today."),
    // 20-23
    QStringLiteral("Emotionally you are a bit fragile. Your emotional cycle is about to ebb so you might be feeling "
                   "more irratable. Don not expect your mood to be getting any better too soon. This is perhaps not a "
                   "good time to be around other people."),
    // 24-25
    QStringLiteral("Your emotional cycle has ebbed so you could be feeling a bit irratable. But also it is moving up, "
                   "so expect your mood to improve soon. Emotionally you are a bit fragile."),
    // 26
    QStringLiteral("Your emotional cycle is moving up so expect to be feeling more and more positive even though your "
                   "mood may not be so good at the moment. Emotional sensitivity is what you might be experiencing "
                   "today. You may fell annoyed or down emotionally."),
    // 27
    QStringLiteral("Your emotional cycle is moving up, however, it is in Critical Phase right now. You might feel "
                   "disctracted or feel uncertain about yourself. You can expect your emotional state to improve."),
};

// Twelve rows for the 33 phase days 0 to 32. The first row is used at both ends of the cycle: day
// 32, the last before the cycle starts again, goes back to row 0 instead of having a row of its
// own. The other rows each cover one unbroken range.
const QStringList IntellectualTexts = {
    // 0-1 and 32
    QStringLiteral("Your intellectual cycle is moving up, however, it is in the Critical Phase right now so you may "
                   "experience lapses of bad judgement and may feel disctracted or uncertain about yourself. Expect "
                   "your intellectual state to improve soon."),
    // 2-3
    QStringLiteral("Your mind will be getting even more clearer than it already is. Expect to be feeling clear headed "
                   "in the next few days. You should be to handle mentally challenging tasks relatively well today."),
    // 4-6
    QStringLiteral("Your mind will be getting even more clearer than it already is. If you are planning on studying or "
                   "writing exams soon then this is a good time to do it."),
    // 7-8
    QStringLiteral("Your intellectual cycle is still going up. You should be feeling very sharp and will be peaking "
                   "very soon. This is a time when you will excel at things requiring a lot of concentration."),
    // 9
    QStringLiteral("You should be feeling very sharp now. If you are planning on studying or writing exams soon then "
                   "this is a very good time to do it. Just be aware that you should do this soon, as your "
                   "intellectual cycle is starting to drop again."),
    // 10
    QStringLiteral("Your intellectual cycle has just peaked and starting to drop again. You can also expect to be "
                   "feeling very clear-headed - however this will change over the next few days."),
    // 11-14
    QStringLiteral("Your intellectual cycle is moving down, so expect to be feeling less clear-headed. If you are "
                   "planning on studying or writing exams then do it within the next few days - before your "
                   "intellectual cycle drops too low."),
    // 15-18
    QStringLiteral("You will be feeling rather normal today. Don not expect to be thinking too clearly - although your "
                   "mind is also not too fuzzy."),
    // 19-22
    QStringLiteral("Your intellectual cycle is moving down... Don not expect your thoughts to become clearer any time "
                   "soon. Writing any kind of exam or test is not such a good idea. Mental tasks probably seem a bit "
                   "more difficult at the moment."),
    // 23-25
    QStringLiteral(
        "You should not be feeling sharp. Don not expect your thoughts to become clearer too soon. Writing any kind of "
        "exam or test is not such a good idea. Mental tasks probably seem a bit more difficult at the moment."),
    // 26-28
    QStringLiteral("You should not be feeling sharp. Your intellectual cycle is moving up, so expect your thoughts to "
                   "become more clear soon. Writing any kind of exam or test at this time is not a good idea. Wait a "
                   "few days - until your mind gets clearer."),
    // 29-31
    QStringLiteral("Your intellectual cycle is moving up. Mental tasks probably seem a bit more difficult, but this "
                   "will change soon. Writing any kind of exam or test is not such a good idea. Wait a few days - "
                   "until your mind gets clearer."),
};

// What the dialog showed while it was open, and how it closed.
struct Shown {
    // Stays false when the dialog did not become the active modal window, and the other fields
    // then keep their defaults. Tests check it first, so that a dialog that failed to open is not
    // reported as a wrong text or width.
    bool opened = false;
    // Taken right after the key or click and before the fallback reject(), so a dialog that had to
    // be closed by force leaves this false.
    bool closedByUser = false;
    QString caption;
    // Index 0 is physical, 1 emotional and 2 intellectual, here and in the other arrays of three.
    // The test data uses the same numbers for its cycle and beside columns.
    QString texts[3];
    int widths[3] = {};
    QString barTexts[3];
    bool percentBeside[3] = {}; // dark text painted in the well just right of the bar
    // Starts true and is combined with each text in turn, so one text that needs more height than
    // its box turns it false for good.
    bool textsFit = true;
    QStringList nameless; // controls the Tab key reaches without a name
    // Tells an empty nameless list that comes from named controls apart from one that comes from
    // reaching no control at all.
    int reached = 0;
};

// The order of both name arrays sets what index 0, 1 and 2 mean in Shown, so they have to change
// together.
const char* const TextNames[3] = {"txtPhy", "txtEmo", "txtInt"};
const char* const BarNames[3] = {"prgPhy", "prgEmo", "prgInt"};

// Opens the dialog for the person and the day as a caller does, reads it, and closes it with the key (or a click on
// OK for Qt::Key_unknown) on the control that has the focus.
Shown analyse(const QString& name, const QDate& birthday, const QDate& date, Qt::Key closeKey = Qt::Key_Escape) {
    // The lambda below captures this and closeKey by reference. That holds because the modal call
    // near the end returns only after the dialog has closed, while both are still in scope.
    Shown shown;
    TsfrmBiorhythmAnalyse dialog;
    // ShowBiorhythmAnalysis() blocks until the dialog closes, so the reading has to be queued
    // before that call. A zero timer fires once the dialog's own event loop runs, and tying it to
    // the dialog drops it if the dialog is gone by then.
    QTimer::singleShot(0, &dialog, [&] {
        // The wait for activation matters for the closing step: a window that is not active has no
        // focus widget, and the key would not go to the control a user would be on.
        if (QApplication::activeModalWidget() == &dialog && QTest::qWaitForWindowActive(&dialog)) {
            shown.opened = true;
            shown.caption = dialog.windowTitle();
            shown.nameless = testsupport::namelessControls(&dialog, shown.reached);
            // One picture of the whole dialog serves all three cycles. It is taken while the
            // dialog is still open and filled, before the key or click below.
            const QImage picture = dialog.grab().toImage();
            for (int i = 0; i < 3; ++i) {
                auto* text = testsupport::part<QLabel>(&dialog, TextNames[i]);
                auto* bar = testsupport::part<QLabel>(&dialog, BarNames[i]);
                shown.texts[i] = text->text();
                // heightForWidth() gives the height the wrapped text needs at the label's present
                // width. Comparing it with the real height finds text that would be cut off at the
                // bottom, which comparing the strings cannot show.
                shown.textsFit = shown.textsFit && text->heightForWidth(text->width()) <= text->height();
                shown.widths[i] = bar->width();
                shown.barTexts[i] = bar->text();
                // Starts one pixel clear of the bar's right edge, so the bar's own paint is not
                // taken for text, and spans 30 pixels at the bar's height. For a bar 1 pixel wide
                // it covers x 2 to 31 in the bar's coordinates; mapTo() turns that into the dialog
                // coordinates used to look up the picture.
                const QRect beside(bar->mapTo(&dialog, QPoint(bar->width() + 1, 0)), QSize(30, bar->height()));
                // QRect::bottom() and right() are the last row and column inside the rectangle,
                // hence <= in both loops. One pixel with a grey value under 80, on a scale of 0 to
                // 255, counts as text, and after the first hit no further pixels are looked up.
                for (int y = beside.top(); y <= beside.bottom(); ++y) {
                    for (int x = beside.left(); x <= beside.right(); ++x)
                        shown.percentBeside[i] = shown.percentBeside[i] || qGray(picture.pixel(x, y)) < 80;
                }
            }
            // Qt::Key_unknown is no real key press here but the mark for the mouse, which lets one
            // parameter carry every way of closing that closing_data() lists.
            if (closeKey == Qt::Key_unknown) {
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
            } else {
                // The key goes to the focused control, as a real key press would, and reaches the
                // dialog only if that control does not consume it. Sending it straight to the
                // dialog would miss a control that swallows Esc or Enter.
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused != nullptr ? focused : &dialog, closeKey);
            }
            // Must come before the reject() below, which hides the dialog as well and would make
            // any key look as if it worked.
            shown.closedByUser = !dialog.isVisible();
        }
        // Never leave the test hanging in the dialog's event loop.
        if (dialog.isVisible())
            dialog.reject();
    });
    // Returns only when the lambda above has closed the dialog, by key, click or reject(), so
    // shown is complete at the return.
    dialog.ShowBiorhythmAnalysis(name, birthday, date);
    return shown;
}

// All day counts are offsets from this date. Tests pass Birthday.addDays(n) and so choose the day
// count directly: 17 days on is phase day 17 in all three cycles, since 17 is below each period.
const QDate Birthday(1985, 8, 20);

} // namespace

// Lets Qt::Key be a column type in closing_data() and be fetched by QFETCH. The macro specialises
// a Qt template, so it stands at global scope, outside the unnamed namespace, and before the first
// use.
Q_DECLARE_METATYPE(Qt::Key)

class TestBiorhythmAnalyse : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. The skin has to be in place before any dialog
    // is built, because the tests measure text heights and pixel colours, and the locale before
    // any caption is made.
    void initTestCase() {
        testsupport::isolateEnvironment();
        skin::applySkin(*qApp);
        // Captions carry the date in the short format of the locale: day/month/year here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    // Every control the Tab key reaches has a name a screen reader can say.
    void everyControlHasAName() {
        const Shown shown = analyse(QStringLiteral("Ann"), Birthday, QDate(2026, 12, 16));
        QVERIFY(shown.opened);
        // Without this the check below would also pass if the walk through the controls reached
        // none, as the list of nameless ones would be empty then too.
        QVERIFY2(shown.reached >= 1, qPrintable(QString::number(shown.reached)));
        QVERIFY2(shown.nameless.isEmpty(), qPrintable(shown.nameless.join(QStringLiteral("; "))));
    }

    // The names cover the possessive, which is 's even after a final s. 5 December must read
    // 05/12/2026, which shows both the leading zero and the day standing before the month; with
    // the parts swapped it would read 12/05/2026.
    void caption_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("caption");

        QTest::newRow("plain name") << "Anna" << QDate(2003, 4, 18) << "Anna's Biorhythm Status On 18/04/2003";
        QTest::newRow("name ending in s") << "James" << QDate(2026, 12, 5) << "James's Biorhythm Status On 05/12/2026";
        QTest::newRow("full name") << "Mary Ann Smith" << QDate(1999, 1, 31)
                                   << "Mary Ann Smith's Biorhythm Status On 31/01/1999";
    }

    void caption() {
        QFETCH(QString, name);
        QFETCH(QDate, date);
        QFETCH(QString, caption);

        const Shown shown = analyse(name, Birthday, date);
        QVERIFY(shown.opened);
        QCOMPARE(shown.caption, caption);
    }

    // Rectangles are x, y, width and height within the parent widget. The three cycles repeat at
    // steps of 96 pixels, as in y 24, 120 and 216 for the headings; only the intellectual text box
    // is taller, 73 instead of 65. An empty text column means that the text is not compared.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("heard"); // the accessible name before the dialog is filled

        QTest::newRow("titleAnalyse") << "titleAnalyse" << QRect(24, 24, 433, 16) << ""
                                      << ""
                                      << "Biorhythm status";
        QTest::newRow("palAnalyse") << "palAnalyse" << QRect(24, 40, 433, 321) << ""
                                    << ""
                                    << "Biorhythm status";
        QTest::newRow("constPhy") << "constPhy" << QRect(16, 24, 65, 13) << "Physical:"
                                  << ""
                                  << "Physical:";
        QTest::newRow("constEmo") << "constEmo" << QRect(16, 120, 65, 13) << "Emotional:"
                                  << ""
                                  << "Emotional:";
        QTest::newRow("constInt") << "constInt" << QRect(16, 216, 65, 13) << "Intellectual:"
                                  << ""
                                  << "Intellectual:";
        // The well is the bar's frame with 3 pixels to spare on each side. A full bar is 300 by 15
        // at (99, 27), which gives 306 by 21 at (96, 24). Moving or resizing one of the pair means
        // adjusting the other.
        QTest::newRow("prgPhy2") << "prgPhy2" << QRect(96, 24, 306, 21) << ""
                                 << "Physical status"
                                 << "";
        QTest::newRow("prgEmo2") << "prgEmo2" << QRect(96, 120, 306, 21) << ""
                                 << "Emotional status"
                                 << "";
        QTest::newRow("prgInt2") << "prgInt2" << QRect(96, 216, 306, 21) << ""
                                 << "Intellectual status"
                                 << "";
        QTest::newRow("prgPhy") << "prgPhy" << QRect(99, 27, 300, 15) << ""
                                << "Physical status"
                                << "";
        QTest::newRow("prgEmo") << "prgEmo" << QRect(99, 123, 300, 15) << ""
                                << "Emotional status"
                                << "";
        QTest::newRow("prgInt") << "prgInt" << QRect(99, 219, 300, 15) << ""
                                << "Intellectual status"
                                << "";
        QTest::newRow("txtPhy") << "txtPhy" << QRect(96, 48, 305, 65) << ""
                                << "Analyse report of physical"
                                << "";
        QTest::newRow("txtEmo") << "txtEmo" << QRect(96, 144, 305, 65) << ""
                                << "Analyse report of emotional"
                                << "";
        QTest::newRow("txtInt") << "txtInt" << QRect(96, 240, 305, 73) << ""
                                << "Analyse report of intellectual"
                                << "";
        // The ampersand marks the shortcut letter and belongs to the button's text but not to its
        // spoken name, so the two columns differ.
        QTest::newRow("btnOk") << "btnOk" << QRect(352, 376, 75, 25) << "&OK"
                               << "Close"
                               << "OK";
    }

    // Controls stand where the layout puts them before the dialog is filled. Assistive tools get what each shows as
    // its name, nothing for the bars and texts not yet filled, and its hint as its description.
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(QString, heard);

        // Built but never filled or shown, so the geometry is that of the layout itself. The bars
        // still have their full 300 pixels here, whereas filling sets their width.
        TsfrmBiorhythmAnalyse dialog;
        QCOMPARE(dialog.size(), QSize(490, 423));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog, which the
        // fixed positions in the rows rely on.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.windowFlags().testFlags(skin::fixedDialogFlags()));
        auto* widget = dialog.findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(widget->toolTip(), hint);
        QCOMPARE(widget->accessibleName(), heard);
        QCOMPARE(widget->accessibleDescription(), hint);
        if (!text.isEmpty()) {
            // The text is read through the widget's own class, since QWidget has none. A row with
            // a non-empty text must therefore name a push button or a label; anything else would
            // make the label cast null.
            if (auto* button = qobject_cast<QPushButton*>(widget))
                QCOMPARE(button->text(), text);
            else
                QCOMPARE(qobject_cast<QLabel*>(widget)->text(), text);
        }
    }

    void advice_data() {
        QTest::addColumn<int>("cycle"); // 0 physical, 1 emotional, 2 intellectual
        QTest::addColumn<int>("dayCount");
        QTest::addColumn<QString>("text");

        // Every first and last phase day of every row of the three tables. The day counts are phase day plus a few
        // periods, so that the choice is seen to follow the phase day and not the count.
        struct Boundary {
            // The day within the cycle, from 0 to the period less one.
            int phaseDay;
            // Index into the text list of the same cycle.
            int row;
        };
        // Only the ends of each range are listed, which is enough to catch a limit that is off by
        // one. Row 1 holds for days 2 to 4 and is tested at 2 and 4; a row for a single day, such
        // as 5, appears once.
        const QList<Boundary> physical = {{0, 0},  {1, 0},  {2, 1},  {4, 1},  {5, 2},   {6, 3},  {7, 3},
                                          {8, 4},  {9, 4},  {10, 5}, {13, 5}, {14, 6},  {15, 6}, {16, 7},
                                          {17, 8}, {18, 8}, {19, 9}, {20, 9}, {21, 10}, {22, 10}};
        const QList<Boundary> emotional = {{0, 0},   {1, 0},   {2, 1},   {3, 1},   {4, 2},   {5, 2},
                                           {6, 3},   {7, 4},   {8, 4},   {9, 5},   {10, 5},  {11, 6},
                                           {12, 6},  {13, 7},  {15, 7},  {16, 8},  {17, 9},  {19, 9},
                                           {20, 10}, {23, 10}, {24, 11}, {25, 11}, {26, 12}, {27, 13}};
        // The last entry checks the wrap: day 32 must give row 0 again and not row 11, which ends
        // at 31.
        const QList<Boundary> intellectual = {{0, 0},   {1, 0},   {2, 1},   {3, 1},   {4, 2},  {6, 2},
                                              {7, 3},   {8, 3},   {9, 4},   {10, 5},  {11, 6}, {14, 6},
                                              {15, 7},  {18, 7},  {19, 8},  {22, 8},  {23, 9}, {25, 9},
                                              {26, 10}, {28, 10}, {29, 11}, {31, 11}, {32, 0}};
        const QList<QList<Boundary>> tables = {physical, emotional, intellectual};
        // Tables, texts, periods and names are all indexed by cycle, so a change of order in one
        // of these arrays has to be made in the others.
        const QStringList* texts[3] = {&PhysicalTexts, &EmotionalTexts, &IntellectualTexts};
        const int periods[3] = {23, 28, 33};
        const char* cycles[3] = {"physical", "emotional", "intellectual"};
        for (int cycle = 0; cycle < 3; ++cycle) {
            int periodsAdded = 0;
            for (const Boundary& boundary : tables[cycle]) {
                // Adds 0, 1, 2 or 3 whole periods in turn, which leaves the phase day as it was.
                // Physical days 0, 1, 2, 4 and 5 become counts 0, 24, 48, 73 and 5, and
                // intellectual day 32 becomes 32 + 2 * 33 = 98. A dialog that forgot the modulo
                // would fail on the larger counts.
                const int dayCount = boundary.phaseDay + periods[cycle] * periodsAdded;
                periodsAdded = (periodsAdded + 1) % 4;
                // The row name carries both the phase day and the count, so a failure shows which
                // limit broke without working the count out again.
                QTest::addRow("%s %d (count %d)", cycles[cycle], boundary.phaseDay, dayCount)
                    << cycle << dayCount << texts[cycle]->at(boundary.row);
            }
        }
    }

    // The text of each cycle, seen after and before the birthday alike, fitting its box.
    void advice() {
        QFETCH(int, cycle);
        QFETCH(int, dayCount);
        QFETCH(QString, text);

        // A day before the birthday must give the same advice as the day equally far after it.
        // Count 24, for example, means phase day 1 in both directions, not 22 for the earlier
        // date.
        for (int direction : {1, -1}) {
            const Shown shown = analyse(QStringLiteral("Anna"), Birthday, Birthday.addDays(direction * dayCount));
            QVERIFY(shown.opened);
            QCOMPARE(shown.texts[cycle], text);
            QVERIFY2(shown.textsFit, "a text does not fit its box");
        }
    }

    // The expected numbers follow the sine of 2 * pi * day / period. The width is 150 plus 150
    // times the sine and the percent is 100 times the sine, each product cut toward zero. Physical
    // day 5 has a sine of about 0.979, giving 150 + 146 = 296 and 97%.
    void bars_data() {
        QTest::addColumn<int>("offset"); // days from the birthday to the analysed day
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("beside"); // the cycle whose percent stands beside its bar, -1 for none

        QTest::newRow("birthday itself") << 0 << QList<int>{150, 150, 150} << QStringList{"0%", "0%", "0%"} << -1;
        QTest::newRow("five days after") << 5 << QList<int>{296, 285, 272} << QStringList{"97%", "90%", "81%"} << -1;
        QTest::newRow("five days before") << -5 << QList<int>{296, 285, 272} << QStringList{"97%", "90%", "81%"} << -1;
        // Cutting toward zero before adding matters for negative values. The sine is about -0.998,
        // so 150 * sine is -149.65, cut to -149, and the bar keeps 1 pixel; cutting the sum 0.35
        // instead would give 0. That pixel has no room for "-99%", so cycle 0 is expected beside
        // its bar, while the emotional bar of 57 pixels holds its own text.
        QTest::newRow("physical 17, 1 pixel")
            << 17 << QList<int>{1, 57, 136} << QStringList{"-99%", "-62%", "-9%"} << 0;
        // Day 7 is a quarter of 28 and so the peak, yet 299 pixels and 99% are expected: the sine
        // is taken to come out just under 1 before the cut. Rounding instead of cutting would give
        // 300 and 100%.
        QTest::newRow("emotional 7, 299 pixels")
            << 7 << QList<int>{291, 299, 295} << QStringList{"94%", "99%", "97%"} << -1;
        // A large count checks the reduction to phase days: 10000 leaves 18 of 23, 4 of 28 and 1
        // of 33. Physical day 18 gives a bar of 4 pixels, again too short for its percent.
        QTest::newRow("count 10000") << 10000 << QList<int>{4, 267, 178} << QStringList{"-97%", "78%", "18%"} << 0;
    }

    void bars() {
        QFETCH(int, offset);
        QFETCH(QList<int>, widths);
        QFETCH(QStringList, texts);
        QFETCH(int, beside);

        // The bar's text is compared even where the percent is painted beside it, because the
        // label keeps its text either way. With beside at -1 no index matches, so dark pixels next
        // to any of the three bars fail the row.
        const Shown shown = analyse(QStringLiteral("Anna"), Birthday, Birthday.addDays(offset));
        QVERIFY(shown.opened);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(shown.widths[i], widths[i]);
            QCOMPARE(shown.barTexts[i], texts[i]);
            // A strip too narrow for its percent shows it beside itself, readable, never cut off.
            QCOMPARE(shown.percentBeside[i], i == beside);
        }
    }

    // On the birthday every text is the first of its table.
    void birthdayTexts() {
        const Shown shown = analyse(QStringLiteral("Anna"), Birthday, Birthday);
        QVERIFY(shown.opened);
        QCOMPARE(shown.texts[0], PhysicalTexts.first());
        QCOMPARE(shown.texts[1], EmotionalTexts.first());
        QCOMPARE(shown.texts[2], IntellectualTexts.first());
    }

    // Once filled, a screen reader hears what each control shows: the advice, the percent of a bar and of the well
    // that paints it beside a short bar, and each hint as the description. A second filling renames them.
    void heard_data() {
        QTest::addColumn<QList<int>>("offsets"); // the days analysed one after the other, the last one shown
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");

        const QList<int> once17{17};
        // Day 17 first and the birthday last, so names left over from the first filling, such as
        // "-9%" where "0%" belongs, are caught.
        const QList<int> refilled{17, 0};
        QTest::newRow("prgPhy") << once17 << "prgPhy"
                                << "-99%"
                                << "Physical status";
        QTest::newRow("prgPhy2") << once17 << "prgPhy2"
                                 << "-99%"
                                 << "Physical status";
        QTest::newRow("prgEmo") << once17 << "prgEmo"
                                << "-62%"
                                << "Emotional status";
        QTest::newRow("prgInt2") << once17 << "prgInt2"
                                 << "-9%"
                                 << "Intellectual status";
        QTest::newRow("prgInt refilled") << refilled << "prgInt"
                                         << "0%"
                                         << "Intellectual status";
        QTest::newRow("txtPhy refilled") << refilled << "txtPhy" << PhysicalTexts.first()
                                         << "Analyse report of physical";
        QTest::newRow("txtEmo refilled") << refilled << "txtEmo" << EmotionalTexts.first()
                                         << "Analyse report of emotional";
        QTest::newRow("txtInt refilled") << refilled << "txtInt" << IntellectualTexts.first()
                                         << "Analyse report of intellectual";
        QTest::newRow("constPhy") << once17 << "constPhy"
                                  << "Physical:"
                                  << "";
        QTest::newRow("btnOk") << once17 << "btnOk"
                               << "OK"
                               << "Close";
    }

    void heard() {
        QFETCH(QList<int>, offsets);
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);

        TsfrmBiorhythmAnalyse dialog;
        for (int offset : offsets) {
            // Queued anew for each round, since a single shot serves one modal call, and placed
            // before that call because it blocks. Rejecting only hides the dialog, so the controls
            // keep what they show and can be read after the loop.
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
            dialog.ShowBiorhythmAnalysis(QStringLiteral("Anna"), Birthday, Birthday.addDays(offset));
        }
        auto* widget = dialog.findChild<QWidget*>(control);
        QVERIFY2(widget != nullptr, qPrintable(control));
        // Holds for labels only. The button is left out because its text has the ampersand that
        // its name lacks.
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), name);
        QCOMPARE(widget->accessibleName(), name);
        QCOMPARE(widget->accessibleDescription(), description);
        QCOMPARE(widget->toolTip(), description);
        // Both parts are expected even when the description is empty, so constPhy must give a list
        // of two entries, the second one empty.
        QCOMPARE(testsupport::heard(widget), (QStringList{name, description}));
    }

    // Return and keypad Enter are separate key codes in Qt, so each has a row of its own.
    void closing_data() {
        QTest::addColumn<Qt::Key>("how");

        QTest::newRow("Esc") << Qt::Key_Escape;
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("keypad Enter") << Qt::Key_Enter;
        QTest::newRow("click on OK") << Qt::Key_unknown;
    }

    void closing() {
        QFETCH(Qt::Key, how);

        const Shown shown = analyse(QStringLiteral("Anna"), Birthday, QDate(2026, 12, 15), how);
        QVERIFY(shown.opened);
        // True only if the key or click itself closed the dialog; a key without effect leaves the
        // closing to the fallback in analyse() and fails here.
        QVERIFY(shown.closedByUser);
    }

    // A second filling replaces everything the first one showed.
    void reopenedDialogRefills() {
        // One dialog is filled twice, unlike in analyse(), which builds a new one for each call.
        // Day 17 leaves a 1-pixel bar with "-99%"; the birthday must bring it back to 150 pixels
        // and "0%", so a width that only ever shrinks, or a text left standing, shows up.
        TsfrmBiorhythmAnalyse dialog;
        for (int offset : {17, 0}) {
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
            dialog.ShowBiorhythmAnalysis(QStringLiteral("Anna"), Birthday, Birthday.addDays(offset));
        }
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("prgPhy"))->width(), 150);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("prgPhy"))->text(), QStringLiteral("0%"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("txtPhy"))->text(), PhysicalTexts.first());
    }
};

// Creates the QApplication before the test object runs, which initTestCase() needs for qApp. The
// moc file is included below because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(TestBiorhythmAnalyse)
#include "tst_biorhythmanalyse.moc"
