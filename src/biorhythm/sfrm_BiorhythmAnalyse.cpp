/*
 * Shows a person's three biorhythm cycles for one date in a modal dialog, each as a bar with its
 * percent and a paragraph of advice. The constructor builds the widgets once from a layout table,
 * still without data. Each call of ShowBiorhythmAnalysis then computes a reading, fills title,
 * bars and texts from it and blocks until the dialog closes. The phase day picks the advice from a
 * table of day ranges, while the cycle's value sets the width of the bar. Widgets, layout rows and
 * cycles are matched by index alone, so their orders have to agree.
 */
#include "sfrm_BiorhythmAnalyse.h"

#include "Biorhythm.h"
#include "CycleBar.h"

#include "skin/Skin.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

using namespace biorhythm;
using namespace skin;

namespace {

// One row of advice: the text for the phase days first..last of a cycle.
struct Advice {
    // Both bounds are inclusive, so a row for a single day has first equal to last.
    int first;
    int last;
    const char* text;
};

// The intellectual cycle is critical on both sides of its zero crossing, so this text covers phase days 0, 1 and 32.
constexpr const char* IntellectualCritical =
    "Your intellectual cycle is moving up, however, it is in the Critical Phase right now so you may experience lapses "
    "of bad judgement and may feel disctracted or uncertain about yourself. Expect your intellectual state to improve "
    "soon.";

// The ranges run without a gap or overlap from 0 to 22, the 23 phase days of this cycle. Whoever
// moves a bound has to move its neighbour's too: a day left out would show no advice, and a day in
// two rows would get the earlier row's text. The texts are read as Latin-1, so characters outside
// that set would come out wrong.
const Advice PhysicalAdvice[] = {
    {0, 1,
     "Your physical cycle is in the Critical Phase at the moment. But this critical phase will soon be over within a "
     "day or two. Accidents may be a real threat at the moment as this is a time when you will tend to be more clumsy "
     "or accident-prone."},
    {2, 4,
     "Your physical cycle is moving up, so expect more energy. You should be feeling strong, energetic and less prone "
     "to illness now. You can look forward to having increased energy and vitality for the next few days."},
    {5, 5,
     "Your physical cycle is moving up, so you should be strong and very energetic today. And you wll be less prone to "
     "illness now. You can look forward to having high levels of physical energy and vitality."},
    {6, 7,
     "Your physical cycle is moving down, but it is still very high so you should be strong and very energetic and "
     "less prone to illness. you will be feeling exceptionally good at the moment. Make use of your energy while you "
     "still can."},
    {8, 9,
     "You will be feeling good at the moment but this cycle is on its way down. You should be feeling energetic but "
     "soon this may not be the case, so use your energy while it lasts. You can look forward to having increased "
     "energy and vitality."},
    {10, 13,
     "Your physical cycle is moving down... It is also in the Critical Phase right now so you may be more clumsy at "
     "the moment. Be careful in everything that you do right now. You could cause accidents. You may also be more "
     "prone to colds and flu."},
    {14, 15,
     "Your physical cycle is moving down, so expect even less energy than you have now. You will be feeling weak at "
     "the moment. Be careful as you will be much more prone to illness now. Get some rest."},
    {16, 16,
     "Your physical cycle is moving down, so you might be feeling very tired. You can expect to be feeling even worse "
     "soon. You will be considerably more prone to illness now. You will be very weak at the moment. Take it easy and "
     "get some rest."},
    {17, 18,
     "You are very down, physically, at the moment, however this will not be the case in a few days time. You can look "
     "forward to feeling somewhat better soon. You will be much more much prone to illness now. You need to pay "
     "special attention to it!"},
    {19, 20,
     "You are physically down at the moment so you will be feeling a bit weak. but you can look forward to having "
     "increased energy and vitality soon. You will be more prone to illness right now."},
    {21, 22,
     "Your physical cycle is in the Critical Phase at the moment. Be careful in everything that you do right now. "
     "Accidents may be a real threat at the moment as this is a time when you will tend to be more clumsy or "
     "accident-prone."},
};

// Covers phase days 0 to 27 without a gap. The critical days around the start of the cycle are
// split over two rows, 27 and 0..1, with slightly different wording; the crossing in the middle of
// the cycle is the row 13..15.
const Advice EmotionalAdvice[] = {
    {0, 1,
     "Your emotional cycle is moving up, however, it is in the Critical Phase right now. You might feel disctracted or "
     "feel uncertain about yourself now. You can expect your emotional state to improve soon."},
    {2, 3,
     "Your emotional cycle is moving up so expect to be feeling rather positive. And You will find that you should be "
     "getting along pretty well with people. This is perhaps a good time to spend with friends or family."},
    {4, 5,
     "Your emotional cycle is moving up so expect to be feeling rather positive. Also you should be in a good mood for "
     "the next while and getting along pretty well with people. This is perhaps a good time to spend with friends or "
     "family."},
    {6, 6,
     "Your emotional cycle is peaking. You should be in a very good mood today, however this will change during the "
     "next few days. This is a very good time for socialising or spending time with friends or family."},
    {7, 8,
     "Your emotional cycle is moving down, but it is still very high so you will be on an emotional high for some "
     "time. You will be feeling very good at the moment but not for too long."},
    {9, 10,
     "Your emotional cycle is moving down so expect your positive emotional state to change in the next few days. You "
     "will find that you should be getting along pretty well with people but your mood could swing in the next few "
     "days."},
    {11, 12,
     "Your emotional cycle is moving down so expect your positive emotional state to change in the next few days. You "
     "will be feeling rather good but this is changing. This is a good time to spend with friends or family."},
    {13, 15,
     "Your emotional cycle is moving down, however, it is in Critical Phase right now. You might feel disctracted or "
     "feel uncertain about yourself now. You can expect your emotional state to worsen."},
    {16, 16,
     "Your emotional cycle is moving down, so expect to be feeling less and less positive. You should not be feeling "
     "very good and the situation is not going to get better too soon. This is not a good time to spend with friends."},
    {17, 19,
     "Your emotional cycle is moving down, so expect to be feeling less and less positive. You can expect your mood "
     "not to be too good. This is not a good time to spend with friends. It might be better to be alone today."},
    {20, 23,
     "Emotionally you are a bit fragile. Your emotional cycle is about to ebb so you might be feeling more irratable. "
     "Don not expect your mood to be getting any better too soon. This is perhaps not a good time to be around other "
     "people."},
    {24, 25,
     "Your emotional cycle has ebbed so you could be feeling a bit irratable. But also it is moving up, so expect your "
     "mood to improve soon. Emotionally you are a bit fragile."},
    {26, 26,
     "Your emotional cycle is moving up so expect to be feeling more and more positive even though your mood may not "
     "be so good at the moment. Emotional sensitivity is what you might be experiencing today. You may fell annoyed or "
     "down emotionally."},
    {27, 27,
     "Your emotional cycle is moving up, however, it is in Critical Phase right now. You might feel disctracted or "
     "feel uncertain about yourself. You can expect your emotional state to improve."},
};

// Covers phase days 0 to 32. The row for day 32 stands out of numeric order, which does no harm
// because the ranges don't overlap and the search tests each row's bounds rather than relying on
// sorting. Unlike the other two tables, the middle of the cycle, 15..18, has a text that doesn't
// speak of a critical phase.
const Advice IntellectualAdvice[] = {
    {0, 1, IntellectualCritical},
    {32, 32, IntellectualCritical},
    {2, 3,
     "Your mind will be getting even more clearer than it already is. Expect to be feeling clear headed in the next "
     "few days. You should be to handle mentally challenging tasks relatively well today."},
    {4, 6,
     "Your mind will be getting even more clearer than it already is. If you are planning on studying or writing exams "
     "soon then this is a good time to do it."},
    {7, 8,
     "Your intellectual cycle is still going up. You should be feeling very sharp and will be peaking very soon. This "
     "is a time when you will excel at things requiring a lot of concentration."},
    {9, 9,
     "You should be feeling very sharp now. If you are planning on studying or writing exams soon then this is a very "
     "good time to do it. Just be aware that you should do this soon, as your intellectual cycle is starting to drop "
     "again."},
    {10, 10,
     "Your intellectual cycle has just peaked and starting to drop again. You can also expect to be feeling very "
     "clear-headed - however this will change over the next few days."},
    {11, 14,
     "Your intellectual cycle is moving down, so expect to be feeling less clear-headed. If you are planning on "
     "studying or writing exams then do it within the next few days - before your intellectual cycle drops too low."},
    {15, 18,
     "You will be feeling rather normal today. Don not expect to be thinking too clearly - although your mind is also "
     "not too fuzzy."},
    {19, 22,
     "Your intellectual cycle is moving down... Don not expect your thoughts to become clearer any time soon. Writing "
     "any kind of exam or test is not such a good idea. Mental tasks probably seem a bit more difficult at the "
     "moment."},
    {23, 25,
     "You should not be feeling sharp. Don not expect your thoughts to become clearer too soon. Writing any kind of "
     "exam or test is not such a good idea. Mental tasks probably seem a bit more difficult at the moment."},
    {26, 28,
     "You should not be feeling sharp. Your intellectual cycle is moving up, so expect your thoughts to become more "
     "clear soon. Writing any kind of exam or test at this time is not a good idea. Wait a few days - until your mind "
     "gets clearer."},
    {29, 31,
     "Your intellectual cycle is moving up. Mental tasks probably seem a bit more difficult, but this will change "
     "soon. Writing any kind of exam or test is not such a good idea. Wait a few days - until your mind gets clearer."},
};

// The advice for the phase day of the cycle; the tables cover every phase day 0..P-1.
QString adviceFor(BiorhythmCycle cycle, int phaseDay) {
    // The lambda is generic because the three tables have different lengths and so are different
    // array types; taking them by reference keeps the length that the range loop needs. The rows
    // are searched from the top and the first match wins: physical day 12 fails 0..1 through 8..9
    // and stops at 10..13.
    auto pick = [phaseDay](const auto& table) {
        for (const Advice& row : table) {
            if (phaseDay >= row.first && phaseDay <= row.last)
                return QString::fromLatin1(row.text);
        }
        // A phase day outside the table gives an empty text instead of a neighbouring row's
        // advice.
        return QString();
    };
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a cycle is added without a table.
    switch (cycle) {
    case BiorhythmCycle::Physical:
        return pick(PhysicalAdvice);
    case BiorhythmCycle::Emotional:
        return pick(EmotionalAdvice);
    case BiorhythmCycle::Intellectual:
        return pick(IntellectualAdvice);
    }
    return QString();
}

// The bar of the analysis: 300 pixels stand for -100 %..+100 %, its midpoint for 0 %.
constexpr int BarScale = 150;
constexpr int BarOffset = 150;

// The size is set in pixels, not points, so the text keeps its proportion to the fixed pixel
// positions of the layout whatever the screen's font resolution.
QFont arial(bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// One row of the panel per cycle, in the order of AllCycles; positions are inside palAnalyse.
struct RowLayout {
    const char* caption;
    const char* captionName;
    const char* wellName;
    const char* barName;
    const char* textName;
    const char* hint;
    const char* reportHint;
    // Kept as a plain number so that the table can be constexpr; colorFromValue turns it into the
    // bar's colour when the row is built.
    int colour;
    // The caption and the well start at this height, the bar 3 pixels lower and the advice text 24
    // pixels lower.
    int top;
    // Has to end above the next row and inside the panel: the first text ends at 24 + 24 + 65 =
    // 113, before the second row at 120, and the last at 216 + 24 + 73 = 313, inside the panel's
    // 321.
    int textHeight;
};

// A row's position ties it to its cycle: FormCreate stores the widgets of row i in slot i, and
// FillAnalysis picks the slot by the cycle's numeric value. Reordering the rows alone would put
// one cycle's percent and advice under another's caption.
constexpr RowLayout Rows[CycleCount] = {
    {"Physical:", "constPhy", "prgPhy2", "prgPhy", "txtPhy", "Physical status", "Analyse report of physical", 4179597,
     24, 65},
    {"Emotional:", "constEmo", "prgEmo2", "prgEmo", "txtEmo", "Emotional status", "Analyse report of emotional",
     2169071, 120, 65},
    {"Intellectual:", "constInt", "prgInt2", "prgInt", "txtInt", "Intellectual status",
     "Analyse report of intellectual", 12615680, 216, 73},
};

} // namespace

TsfrmBiorhythmAnalyse::TsfrmBiorhythmAnalyse(QWidget* parent) : QDialog(parent) {
    FormCreate();
}

// Runs from the constructor, so the widget members are set before FillAnalysis can use them. The
// title given here is only a placeholder that the first FillAnalysis replaces, and bars and texts
// get their contents there too.
void TsfrmBiorhythmAnalyse::FormCreate() {
    fixedDialog(this, "sfrmBiorhythmAnalyse", QStringLiteral("[UserName]'s Biorhythm Status On [DATE]"), 490, 423);

    titleAnalyse = new TitleBar(this, "titleAnalyse", QStringLiteral("Biorhythm status"), 24, 24, 433, 16);
    palAnalyse = panel(this, "palAnalyse", 24, 40, 433, 321);
    palAnalyse->setAccessibleName(QStringLiteral("Biorhythm status"));

    // Filled by the loop and handed to the named members after it, so that one body can build all
    // three rows.
    QLabel* captions[CycleCount];
    QFrame* wells[CycleCount];
    QLabel* bars[CycleCount];
    QLabel* texts[CycleCount];
    for (std::size_t i = 0; i < CycleCount; ++i) {
        const RowLayout& row = Rows[i];
        const QString hint = QString::fromLatin1(row.hint);

        // The well is made first so that the bar, its sibling, lies on top of it.
        auto* well = place(new CycleWell(palAnalyse), 96, row.top, 306, 21);
        well->setObjectName(QString::fromLatin1(row.wellName));
        setHint(well, hint);

        // The bar sits 3 pixels inside the well on every side: 306 - 2 * 3 = 300 wide and 21 - 2 *
        // 3 = 15 high. Its full width is the 300 pixels of the bar scale, so changing one size
        // means changing the other.
        auto* bar = place(new CycleBar(palAnalyse, colorFromValue(row.colour)), 99, row.top + 3, 300, 15);
        bar->setObjectName(QString::fromLatin1(row.barName));
        bar->setTextFormat(Qt::PlainText);
        bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // This font also decides where the percent goes, since textFits measures with it and the
        // well draws with it when the strip is too narrow.
        bar->setFont(arial(false));
        setHint(bar, hint);
        // The well keeps a plain pointer and doesn't own the bar; without this call a percent too
        // wide for its strip would not be drawn at all.
        well->setBar(bar);

        QLabel* caption = place(new QLabel(palAnalyse), 16, row.top, 65, 13);
        showText(caption, QString::fromLatin1(row.caption));
        caption->setObjectName(QString::fromLatin1(row.captionName));
        caption->setProperty("skin", QStringLiteral("caption"));
        caption->setFont(arial(true));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The captions contain no '&', so the buddy gives no keyboard shortcut; it ties the
        // caption to the well for accessibility tools.
        caption->setBuddy(well);

        QLabel* text = place(new QLabel(palAnalyse), 96, row.top + 24, 305, row.textHeight);
        text->setObjectName(QString::fromLatin1(row.textName));
        text->setTextFormat(Qt::PlainText);
        // Each advice is one long line without breaks of its own, so it needs wrapping to fit the
        // 305 pixels.
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setFont(arial(false));
        setHint(text, QString::fromLatin1(row.reportHint));
        // A QLabel is also a QFrame, so a QFrame rule in a parent's style sheet would reach it;
        // the label's own sheet keeps it free of border and background.
        text->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: #808080; border: none; }"));

        captions[i] = caption;
        wells[i] = well;
        bars[i] = bar;
        texts[i] = text;
    }
    // Slots 0, 1 and 2 are physical, emotional and intellectual, the same order in which
    // FillAnalysis gathers these members again. The names ending in 2 are the wells, those without
    // it the bars.
    constPhy = captions[0];
    constEmo = captions[1];
    constInt = captions[2];
    prgPhy2 = wells[0];
    prgEmo2 = wells[1];
    prgInt2 = wells[2];
    prgPhy = bars[0];
    prgEmo = bars[1];
    prgInt = bars[2];
    txtPhy = texts[0];
    txtEmo = texts[1];
    txtInt = texts[2];

    // Default and cancel button at once: Enter and Esc both close the dialog.
    btnOk = commandButton(this, "btnOk", QStringLiteral("&OK"), QStringLiteral("Close"), 352, 376, 75, 25);
    btnOk->setDefault(true);
    // The dialog isn't visible yet; Qt remembers the request and gives the button the focus once
    // the window becomes active.
    btnOk->setFocus();

    connect(btnOk, &QPushButton::clicked, this, &TsfrmBiorhythmAnalyse::btnOkClick);
}

// Computes the reading once and spreads it over the three rows: the phase day selects the advice,
// the value gives the bar's width and the percent its text. Everything that depends on the person
// or date is set anew, so the same dialog can be filled repeatedly.
void TsfrmBiorhythmAnalyse::FillAnalysis(const QString& name, const QDate& birthday, const QDate& date) {
    // The name is joined on rather than put in through a placeholder, so a name containing
    // something like %1 stays as it is. The date follows the short format of the application's
    // default locale.
    setWindowTitle(name + QLatin1Char('\'') + QStringLiteral("s Biorhythm Status On ") +
                   QLocale().toString(date, QLocale::ShortFormat));

    const BiorhythmReading reading = ComputeBiorhythm(birthday, date);
    QLabel* const bars[CycleCount] = {prgPhy, prgEmo, prgInt};
    QLabel* const texts[CycleCount] = {txtPhy, txtEmo, txtInt};
    QFrame* const wells[CycleCount] = {prgPhy2, prgEmo2, prgInt2};
    for (BiorhythmCycle cycle : AllCycles) {
        // Relies on the enumerators having the values 0, 1 and 2 in the order of the arrays above.
        const auto i = static_cast<std::size_t>(cycle);
        const CycleReading& part = reading[cycle];

        texts[i]->clear();
        showText(texts[i], adviceFor(cycle, part.phaseDay));

        // The bar keeps its left edge: values below zero give bars shorter than half the well.
        QLabel* bar = bars[i];
        // With scale and offset both 150, a value of 0.5 stands for 150 + 75 = 225 pixels and -0.5
        // for 150 - 75 = 75. The height stays as FormCreate set it. The new width also decides
        // whether the percent still fits inside the strip.
        bar->resize(CycleBarWidth(part.value, BarScale, BarOffset), bar->height());
        showText(bar, FormatCyclePercent(part.percent));
        // The well paints the percent beside a strip too narrow for it, so it is named by the percent as well.
        wells[i]->setAccessibleName(bar->text());
        // The well's picture depends on the bar's width and text, but changing the bar doesn't by
        // itself ask its sibling for a full repaint; without this an old percent could remain
        // beside the strip.
        wells[i]->update();
    }
}

// The filling has to come first, because exec runs its own event loop and returns only when the
// dialog has been closed.
void TsfrmBiorhythmAnalyse::ShowBiorhythmAnalysis(const QString& name, const QDate& birthday, const QDate& date) {
    FillAnalysis(name, birthday, date);
    exec();
}

// Ends the exec call in ShowBiorhythmAnalysis. The result code is ignored there, so closing with
// OK and closing with Esc have the same effect.
void TsfrmBiorhythmAnalyse::btnOkClick() {
    accept();
}
