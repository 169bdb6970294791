// Renders the windows offscreen to PNG files, so anyone can look at them:
//   QT_QPA_PLATFORM=offscreen screenshots OUTDIR [MANUAL_PICTURES]
// Given the manual's picture folder, every picture there that has a screenshot of its name is made anew from it,
// at the width the help page shows and in 256 colours, so that the manual shows the program as it is.
//
// The program runs on a clean data folder and configuration of its own, in a temporary folder, so the pictures show
// the same whatever the machine holds and nothing outside that folder is read or written. Where a window shows the
// data folder, the picture shows the folder a user has, DisplayedDataFolder, in its place. Each picture records the
// texts it shows in a PNG text entry, ShownTextsKey, so that what a picture says can be checked without reading it.

#include "app/Search.h"
#include "app/Seed.h"
#include "app/frame_Help.h"
#include "app/frame_Settings.h"
#include "app/frm_About.h"
#include "app/frm_Account.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "app/frm_Search.h"
#include "app/frm_Splash.h"
#include "app/frm_Tips.h"
#include "biorhythm/BiorhythmChart.h"
#include "biorhythm/sfrm_BiorhythmAnalyse.h"
#include "calendar/BlockLayer.h"
#include "calendar/SeriesStore.h"
#include "calendar/TaskSlots.h"
#include "calendar/WeekView.h"
#include "calendar/frame_Calendar.h"
#include "calendar/frm_Alarm.h"
#include "calendar/sfrm_TaskCategory.h"
#include "calendar/sfrm_TaskEdit.h"
#include "calendar/sfrm_TaskRange.h"
#include "contacts/ContactList.h"
#include "contacts/ContactListModel.h"
#include "contacts/PersonStore.h"
#include "contacts/frame_Contacts.h"
#include "contacts/sfrm_ContactEdit.h"
#include "contacts/sfrm_ContactGroup.h"
#include "contacts/sfrm_RelationEdit.h"
#include "contacts/sfrm_RelationshipNetwork.h"
#include "core/Clock.h"
#include "devdata/Generator.h"
#include "formats/NoteFormat.h"
#include "notebook/NoteStore.h"
#include "notebook/frame_Notebook.h"
#include "notebook/sfrm_Icons.h"
#include "skin/Artwork.h"
#include "skin/PanelStyle.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Password.h"
#include "store/Paths.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "sync/SyncRunner.h"
#include "sync/SyncSettings.h"
#include "sync/sfrm_Sync.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The data folder of a user, shown in the pictures in place of the temporary one the program runs on.
const QString DisplayedDataFolder = QStringLiteral("/home/ann/.local/share/tessaly/");
const QString ShownTextsKey = QStringLiteral("Shown texts");

// The texts of the window's visible controls, one a line.
QStringList shownTexts(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && edit->echoMode() == QLineEdit::Normal)
            texts << edit->text();
        else if (auto* label = qobject_cast<QLabel*>(control))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            texts << button->text();
        else if (auto* box = qobject_cast<QComboBox*>(control); box && !box->isEditable())
            texts << box->currentText();
        else if (auto* text = qobject_cast<QTextEdit*>(control))
            texts << text->toPlainText();
    }
    texts.removeAll(QString());
    return texts;
}

struct ShownText {
    QLineEdit* edit;
    QString text;
    int cursor;
};

// Shows the user's data folder where the window shows the temporary one; returns what to put back afterwards.
QList<ShownText> showDisplayedDataFolder(QWidget& window) {
    const QString actual = store::programFolder();
    QList<ShownText> changed;
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!edit->text().contains(actual))
            continue;
        changed.append({edit, edit->text(), edit->cursorPosition()});
        QString shown = edit->text();
        edit->setText(shown.replace(actual, DisplayedDataFolder));
        // The window shows the path from its beginning or up to its end, as it did.
        if (changed.last().cursor == 0)
            edit->setCursorPosition(0);
    }
    return changed;
}

void restoreTexts(const QList<ShownText>& changed) {
    for (const ShownText& shown : changed) {
        shown.edit->setText(shown.text);
        shown.edit->setCursorPosition(shown.cursor);
    }
}

void save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    const QList<ShownText> changed = showDisplayedDataFolder(window);
    QApplication::processEvents();
    QImage picture = window.grab().toImage();
    picture.setText(ShownTextsKey, shownTexts(window).join(QLatin1Char('\n')));
    restoreTexts(changed);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    picture.save(path);
    QTextStream(stdout) << path << '\n';
}

// Points at a task's block and presses its hover button, which opens the hint panel beside the block.
// A series on the local clock, as the editor saves one, in the first category.
qint64 addSeries(TdatMain& data, const QString& title, const QDateTime& start, qint64 seconds, const QByteArray& rule) {
    calendar::TaskRecord row;
    row.classId = 1;
    row.title = title;
    row.date = start.date();
    row.beginSlot = calendar::BeginSlotFromIndex(start.time().hour() * 4 + start.time().minute() / 15);
    row.endSlot = calendar::EndSlotFromIndex(row.beginSlot + int(seconds / 900) - 2);
    row.remindTime = start.addSecs(-600);
    calendar::TaskSeries series;
    series.series.start = start;
    series.series.seconds = seconds;
    series.series.rrule = rule;
    return calendar::TaskStore::instance().saveSeries(data, row, series).id;
}

// Points at a task's block and presses its hover button, which opens the hint panel beside the block.
void openTaskHint(TfCalendar& page, qint64 id) {
    auto* week = page.findChild<calendar::TWeekView*>(QStringLiteral("tabCalendar"));
    // Without a block of that id nothing happens, and the caller's next picture simply lacks the
    // hint.
    for (const calendar::TaskBlock& block : week->blocks())
        if (block.id == id) {
            // The week has several layers, so the block's headerItem is used to find the one it
            // lies on.
            calendar::TBlockLayer* layer = week->blockLayer(block.headerItem);
            // The block's rectangle is in the coordinates of the layer's parent, while a mouse
            // event needs those of the layer. Three pixels inside the inner area keeps the point
            // off the block's border.
            const QPoint at = layer->mapFromParent(skin::panelInnerArea(block.rect).topLeft() + QPoint(3, 3));
            QMouseEvent move(QEvent::MouseMove, at, layer->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // sendEvent delivers at once, without waiting for the event loop, so the layer has
            // handled the move before the next line asks for the hover button.
            QCoreApplication::sendEvent(layer, &move);
            if (week->hoverButton() != nullptr)
                week->hoverButton()->click();
        }
}

// A made-up portrait of 57x65 as the editor stores photos: a face before a sky.
QByteArray portrait() {
    // A new QImage holds undefined pixels; the gradient fill below covers the whole area before
    // the figure is drawn on it.
    QImage image(57, 65, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 65);
    sky.setColorAt(0, QColor(0x9C, 0xC8, 0xE8));
    sky.setColorAt(1, QColor(0xE4, 0xF0, 0xF8));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x3A, 0x22));
    // Later shapes cover earlier ones. This brown ellipse remains visible as hair around the
    // smaller face, and the green one reaches down to y = 84, past the picture's height of 65, so
    // only its top shows, as shoulders.
    p.drawEllipse(QRectF(14, 8, 29, 33));
    p.setBrush(QColor(0xF1, 0xC6, 0xA0));
    p.drawEllipse(QRectF(17, 13, 23, 27));
    p.setBrush(QColor(0x3E, 0x7A, 0x4A));
    p.drawEllipse(QRectF(5, 44, 47, 40));
    // The painter is finished before the image is encoded, so that all its drawing has reached the
    // pixels.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A contact with every part of the card filled in.
qint64 addFullContact(TdatMain& data) {
    contacts::PersonRecord ann;
    ann.classId = 3;
    ann.name = QStringLiteral("Ann Lee");
    ann.icon = 4;
    ann.sex = contacts::Sex::Female;
    ann.birthday = QDate(1980, 6, 15);
    ann.title = QStringLiteral("Flight engineer");
    ann.company = QStringLiteral("Northwind Air");
    ann.photo = portrait();
    ann.memo = QStringLiteral("Met at the spring fair. Prefers calls after six; birthday dinner at the harbour.");
    ann.setDetail(QStringLiteral("home_Phone"), QStringLiteral("+44 20 7946 0018"));
    ann.setDetail(QStringLiteral("com_Phone"), QStringLiteral("+44 20 7946 0400"));
    ann.setDetail(QStringLiteral("home_Mobile"), QStringLiteral("+44 7700 900123"));
    ann.setDetail(QStringLiteral("home_Email"), QStringLiteral("ann@example.org"));
    ann.setDetail(QStringLiteral("com_Email"), QStringLiteral("a.lee@northwind.example"));
    ann.setDetail(QStringLiteral("home_Addr1"), QStringLiteral("12 Harbour Row"));
    ann.setDetail(QStringLiteral("home_State"), QStringLiteral("Kent"));
    ann.setDetail(QStringLiteral("home_Zip"), QStringLiteral("CT1 2AB"));
    // main keeps the returned id to open this contact in the list, the editor and the network.
    return contacts::writePerson(data, ann);
}

// Encodes in memory: the buffer writes straight into the array it points to, so bytes holds the
// whole PNG once save() returns. A null image gives an empty array.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A note with a heading, a paragraph, a link and a picture of our own.
QByteArray recipeNote() {
    // 64 by 80 is a box to fit into, not the final size: the picture keeps its proportions, so one
    // side may come out shorter.
    const QByteArray png =
        pngBytes(skin::loginPicture().toImage().scaled(64, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    formats::NoteDocument note;
    // The first value of each NoteParagraph is its paragraph style, the first argument of textItem
    // the style of that text. The linked item passes its target as a third argument.
    note.paragraphs = {
        formats::NoteParagraph{1, {formats::textItem(1, QStringLiteral("Apple pie"))}},
        formats::NoteParagraph{
            0,
            {formats::textItem(0, QStringLiteral("Six apples, 200 g of flour, butter and a pinch "
                                                 "of cinnamon. Bake for 40 minutes at 180 \u00B0C. "
                                                 "More in ")),
             formats::textItem(4, QStringLiteral("the family book"), QStringLiteral("https://example.org/recipes"))}},
        formats::NoteParagraph{1, {formats::pictureItem(0, {formats::PictureFormat::Png, png, {0, 0}})}}};
    return formats::writeNote(note);
}

// Wraps one text in a paragraph. The argument order differs from that of the struct: paragraph(1,
// text) means text style 1 in paragraph style 0.
formats::NoteParagraph paragraph(int style, const QString& text, int paraStyle = 0) {
    return {paraStyle, {formats::textItem(style, text)}};
}

// A small help database for the help page's pictures: the manual's first topics, one of them with a picture.
void writeHelpDatabase(const QString& path, const QImage& picture) {
    store::SqlDatabase db;
    db.open(path);
    // Takes the columns from the program's own table definition, so this file cannot drift from
    // what the program expects. The name must match the one in the insert statement below.
    db.exec(store::helpTable().createSql(QStringLiteral("Help")));
    // Adds one topic. A parent of -1 puts it at the top level; otherwise it is the id of a topic
    // added earlier, as with topic 4 under 3 and topic 6 under 5.
    const auto add = [&](qint64 id, qint64 parent, int icon, const QString& name,
                         const QList<formats::NoteParagraph>& paragraphs) {
        formats::NoteDocument note;
        note.paragraphs = paragraphs;
        db.prepare(QStringLiteral("Insert Into Help (Id, Icon, Name, Parent, Text) Values (?, ?, ?, ?, ?)"))
            .bind(1, id)
            .bind(2, icon)
            .bind(3, name)
            .bind(4, parent)
            .bind(5, formats::writeNote(note))
            .run();
    };
    add(1, -1, 8, QStringLiteral("Welcome to Tessaly"), {paragraph(1, QStringLiteral("Welcome to Tessaly"))});
    add(2, -1, 17, QStringLiteral("The calendar page"), {paragraph(1, QStringLiteral("The calendar page"))});
    // Only ever shrinks: a chart 600 pixels wide becomes 400, while one of 300 stays at 300. The
    // size stored with the picture is that of the scaled image.
    const QImage shown = picture.scaledToWidth(std::min(picture.width(), 400), Qt::SmoothTransformation);
    formats::NoteParagraph withPicture{
        1, {formats::pictureItem(0, {formats::PictureFormat::Png, pngBytes(shown), shown.size()})}};
    add(3, -1, 6, QStringLiteral("The biorhythm and how to read it"),
        {paragraph(1, QStringLiteral("The biorhythm chart")),
         paragraph(0, QStringLiteral("The Biorhythm tab of the calendar page draws your three cycles over the month "
                                     "of the selected date: green for physical, red for emotional, blue for "
                                     "intellectual.")),
         withPicture, paragraph(2, QStringLiteral("Reading the values")),
         paragraph(0, QStringLiteral("Above zero: a phase of energy in that area. Below zero: a phase of recovery."))});
    add(4, 3, 10, QStringLiteral("The biorhythm chart"), {paragraph(1, QStringLiteral("The biorhythm chart"))});
    add(5, -1, 1, QStringLiteral("The contacts page"), {paragraph(1, QStringLiteral("The contacts page"))});
    add(6, 5, 22, QStringLiteral("The contact editor"), {paragraph(1, QStringLiteral("The contact editor"))});
    add(7, -1, 9, QStringLiteral("The notebook"), {paragraph(1, QStringLiteral("The notebook"))});
    add(8, -1, 13, QStringLiteral("The settings page"), {paragraph(1, QStringLiteral("The settings page"))});
    add(9, -1, 8, QStringLiteral("The help page, tips and about"),
        {paragraph(1, QStringLiteral("The help page, tips and about"))});
    add(10, -1, 21, QStringLiteral("Where your data lives"), {paragraph(1, QStringLiteral("Where your data lives"))});
}

// Shows the topic of that name on the help page.
void showHelpTopic(TfHelp& page, const QString& name) {
    auto* tree = page.findChild<QTreeWidget*>(QStringLiteral("tvContent"));
    // MatchRecursive also reaches topics below the top level. If no topic has exactly this name,
    // the current selection stays as it is.
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        tree->setCurrentItem(found.first());
}

struct ColourCount {
    QRgb colour;
    qint64 count;
};

int channel(QRgb colour, int which) {
    return which == 0 ? qRed(colour) : which == 1 ? qGreen(colour) : qBlue(colour);
}

// The channel in which the colours spread widest, and how wide.
std::pair<int, int> widestChannel(const QList<ColourCount>& colours) {
    std::pair<int, int> widest{0, -1};
    for (int which = 0; which < 3; ++which) {
        const auto [low, high] =
            std::minmax_element(colours.cbegin(), colours.cend(), [which](const auto& a, const auto& b) {
                return channel(a.colour, which) < channel(b.colour, which);
            });
        const int spread = channel(high->colour, which) - channel(low->colour, which);
        if (spread > widest.second)
            widest = {which, spread};
    }
    return widest;
}

QRgb meanColour(const QList<ColourCount>& colours) {
    double red = 0, green = 0, blue = 0, total = 0;
    for (const ColourCount& c : colours) {
        red += double(qRed(c.colour)) * double(c.count);
        green += double(qGreen(c.colour)) * double(c.count);
        blue += double(qBlue(c.colour)) * double(c.count);
        total += double(c.count);
    }
    return qRgb(int(std::lround(red / total)), int(std::lround(green / total)), int(std::lround(blue / total)));
}

// A palette of at most 256 colours for the picture. The flat areas of a window keep their colours exactly: the
// commonest colours are taken as they are. The rest (the edges of text, the shades of the biorhythm curves, what
// scaling blends) is split by the median along its widest channel until the palette is full, so a colour that is
// rare but far from all others, a curve's strong red among pale grid lines, still gets an entry of its own near it.
QList<QRgb> pictureColours(const QImage& picture) {
    constexpr int Size = 256;
    constexpr int Exact = 96;
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xFF000000u];
    QList<ColourCount> colours;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        colours.append({it.key(), it.value()});
    std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
        return a.count != b.count ? a.count > b.count : a.colour < b.colour;
    });
    QList<QRgb> palette;
    if (colours.size() <= Size) {
        for (const ColourCount& c : colours)
            palette.append(c.colour);
        return palette;
    }
    for (qsizetype i = 0; i < Exact; ++i)
        palette.append(colours.at(i).colour);
    QList<QList<ColourCount>> boxes{colours.mid(Exact)};
    while (boxes.size() < Size - Exact) {
        // The box whose colours lie furthest apart is split next.
        qsizetype widest = -1;
        int widestSpread = 0;
        for (qsizetype i = 0; i < boxes.size(); ++i)
            if (const int spread = widestChannel(boxes.at(i)).second; boxes.at(i).size() > 1 && spread > widestSpread) {
                widest = i;
                widestSpread = spread;
            }
        if (widest < 0)
            break;
        QList<ColourCount> box = boxes.takeAt(widest);
        const int which = widestChannel(box).first;
        std::sort(box.begin(), box.end(), [which](const auto& a, const auto& b) {
            return channel(a.colour, which) < channel(b.colour, which);
        });
        qint64 total = 0;
        for (const ColourCount& c : box)
            total += c.count;
        // The median pixel, but never an empty half.
        qsizetype cut = 1;
        for (qint64 seen = box.first().count; cut < box.size() - 1 && seen * 2 < total; ++cut)
            seen += box.at(cut).count;
        boxes.append(box.mid(0, cut));
        boxes.append(box.mid(cut));
    }
    for (const QList<ColourCount>& box : boxes)
        palette.append(meanColour(box));
    return palette;
}

// Makes each picture of the manual's folder anew from the screenshot of its name.
void refreshManualPictures(const QString& shots, const QString& manual) {
    const QDir folder(manual);
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage shot(QDir(shots).filePath(name));
        if (shot.isNull())
            continue;
        const QImage scaled = (shot.width() > 408 ? shot.scaledToWidth(408, Qt::SmoothTransformation) : shot)
                                  .convertToFormat(QImage::Format_RGB32);
        QImage shown = scaled.convertToFormat(QImage::Format_Indexed8, pictureColours(scaled),
                                              Qt::ThresholdDither | Qt::AvoidDither);
        shown.setText(ShownTextsKey, shot.text(ShownTextsKey));
        shown.save(folder.filePath(name), "PNG", 9);
        QTextStream(stdout) << folder.filePath(name) << '\n';
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The data folder ($XDG_DATA_HOME/tessaly) and the configuration (the autostart entry) start empty.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    skin::applySkin(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    QSettings(store::programFolder() + QStringLiteral("Setting.dat"), QSettings::IniFormat)
        .setValue(QStringLiteral("Tips/Enabled"), 0);
    TdatMain data;
    data.ClearCurrentAccount();
    skin::TskMessage::setTestHook([](const skin::Message&) { return skin::MessageResult::Ok; });

    {
        TfrmLogin login;
        save(login, out, QStringLiteral("login"));
    }
    {
        TfrmAccount account;
        save(account, out, QStringLiteral("account"));
    }
    {
        TfrmSplash splash;
        splash.AdvanceSplash(170);
        save(splash, out, QStringLiteral("splash"));
    }
    {
        skin::MessageWindow message(
            {QStringLiteral("Your database has been damaged!\r\nDo you want to create a new database?"),
             skin::MessageKind::Information, skin::MessageButtons::YesNo},
            nullptr);
        save(message, out, QStringLiteral("message"));
    }

    // The pictures show one fixed morning, whatever the day they are made.
    core::setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 30)); });
    const QString file = store::programFolder() + QStringLiteral("Default.dat");
    data.CreateUserDatabase(file, seedPersonalDatabase);
    data.AddAccount(QStringLiteral("Ann Lee"), file, QDate(1980, 6, 15), store::hashPassword(QString()));
    {
        // The help database is open before the main window is made, so that the window has its help page.
        TBiorhythmChart chart;
        chart.setBirthday(QStringLiteral("Ann Lee"), QDate(1980, 6, 15));
        chart.setCurrentDate(QDate(2026, 12, 15));
        chart.show();
        QApplication::processEvents();
        const QString help = store::programFolder() + QStringLiteral("Help.exe");
        writeHelpDatabase(help, chart.grab().toImage());
        data.dbHelp.setPath(help);
        data.dbHelp.connect(true);
    }
    {
        TfrmMain main;
        save(main, out, QStringLiteral("main"));
        auto* pages = main.findChild<QTabWidget*>(QStringLiteral("pgMainToolBar"));
        auto* calendarPage = main.findChild<TfCalendar*>(QStringLiteral("fCalendar"));
        // The demo task (8:00 to 13:00 today) with its hint panel open.
        calendarPage->setScrollPosition(calendar::SlotTop(29) - 2 * calendar::SlotPixels);
        openTaskHint(*calendarPage, 1);
        save(main, out, QStringLiteral("calendar-hint"));
        pages->setCurrentIndex(1);
        save(main, out, QStringLiteral("main-contacts"));
        pages->setCurrentIndex(3);
        save(main, out, QStringLiteral("main-settings"));
        save(*main.findChild<TfSettings*>(QStringLiteral("fSettings")), out, QStringLiteral("settings"));
        if (auto* helpPage = main.findChild<TfHelp*>(QStringLiteral("fHelp"))) {
            pages->setCurrentIndex(4);
            showHelpTopic(*helpPage, QStringLiteral("The biorhythm and how to read it"));
            save(main, out, QStringLiteral("main-help"));
            save(*helpPage, out, QStringLiteral("help"));
        }
    }
    {
        // The sync dialog of an account set up with its server.
        davsync::SyncSettings sync;
        sync.server = QStringLiteral("dav.example.com");
        sync.user = QStringLiteral("ann");
        sync.calendar = QStringLiteral("/ann/tasks/");
        sync.calendarName = QStringLiteral("Tasks");
        sync.addressBook = QStringLiteral("/ann/contacts/");
        sync.addressBookName = QStringLiteral("Contacts");
        sync.everyMinutes = 15;
        sync.atStart = true;
        davsync::saveSyncSettings(TdatMain::settingsPath(), data.CurrentId, sync);
        davsync::SyncRunner runner(data, TdatMain::settingsPath());
        davsync::TsfrmSync dialog(nullptr, data.CurrentId, TdatMain::settingsPath(), runner);
        save(dialog, out, QStringLiteral("sync"));
    }
    data.tbTask.open();
    data.tbTaskClass.open();
    {
        TsfrmTaskEdit editor;
        editor.PrepareEditTask(1);
        save(editor, out, QStringLiteral("task-editor"));
        editor.findChild<QTabWidget*>(QStringLiteral("pgTaskEditor"))->setCurrentIndex(1);
        save(editor, out, QStringLiteral("task-editor-reminder"));
    }
    {
        TsfrmTaskCategory categories;
        categories.PrepareCategories();
        save(categories, out, QStringLiteral("task-category"));
        categories.FinishCategories();
    }
    {
        calendar::TsfrmTaskRange range(nullptr, calendar::TsfrmTaskRange::Purpose::Export, QDate(2026, 12, 13),
                                       QDate(2026, 12, 19));
        save(range, out, QStringLiteral("task-range-export"));
        calendar::TsfrmTaskRange occurrences(nullptr, calendar::TsfrmTaskRange::Purpose::Import, QDate(2025, 12, 15),
                                             QDate(2027, 12, 15));
        save(occurrences, out, QStringLiteral("task-range-import"));
    }
    {
        auto* alarm = new TfrmAlarm;
        alarm->ShowAlarm(1);
        save(*alarm, out, QStringLiteral("alarm"));
        alarm->findChild<QCheckBox*>(QStringLiteral("chkSnooze"))->setChecked(false);
        alarm->close();
    }
    {
        const qint64 ann = addFullContact(data);
        TfContacts page(nullptr);
        page.InitContacts();
        auto* list = page.findChild<contacts::TContactList*>(QStringLiteral("lbPerson"));
        list->setCurrentIndex(list->model()->index(list->contactModel()->rowOf(ann), 0));
        save(page, out, QStringLiteral("contacts"));
        auto* tree = page.findChild<QTreeWidget*>(QStringLiteral("tvGroup"));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        save(page, out, QStringLiteral("contacts-empty-group"));

        TsfrmContactEdit editor(&page);
        editor.PrepareEditContact(ann);
        auto* tabs = editor.findChild<QTabWidget*>(QStringLiteral("pgContactEditor"));
        for (const char* name : {"general", "personal", "business", "relation", "memo"}) {
            save(editor, out, QStringLiteral("contact-editor-") + QLatin1String(name));
            tabs->setCurrentIndex(tabs->currentIndex() + 1);
        }
        editor.hide();

        TsfrmContactGroup groups(&page);
        groups.PrepareGroups(3);
        save(groups, out, QStringLiteral("contact-groups"));
        groups.FinishGroups();

        // Ann's network: the support contact as her first link, herself as her fourth.
        std::optional<contacts::PersonRecord> person = contacts::loadPerson(data, ann);
        person->relations[0] = {1, QStringLiteral("Customer")};
        person->relations[3] = {ann, QStringLiteral("Friend")};
        contacts::writePerson(data, *person);
        TsfrmRelationEdit relation(&page);
        relation.PrepareRelation(person->relations[0]);
        save(relation, out, QStringLiteral("relation-editor"));
        TsfrmRelationshipNetwork network(&page);
        network.PrepareNetwork(ann);
        save(network, out, QStringLiteral("relationship-network"));
    }
    {
        // The outline with "Documents" open on a few notes, and the icon picker with a picture chosen.
        notebook::beginNotebookCopy(data);
        const qint64 documents = notebook::loadChildren(data, notebook::TopLevel).at(1).id;
        const qint64 letters = notebook::appendNote(data, documents, QStringLiteral("Letters"));
        notebook::appendNote(data, letters, QStringLiteral("To the bank"));
        const qint64 recipes = notebook::appendNote(data, documents, QStringLiteral("Recipes"));
        notebook::writeNoteText(data, recipes, recipeNote(), 7);
        notebook::appendNote(data, documents, QStringLiteral("Travel plans"));
        notebook::commitNotebookCopy(data);
        TfNotebook page(nullptr);
        page.OpenNotebookPage();
        auto* tree = page.findChild<QTreeWidget*>(QStringLiteral("tvOutline"));
        tree->topLevelItem(1)->setExpanded(true);
        tree->setCurrentItem(tree->topLevelItem(1)->child(1));
        save(page, out, QStringLiteral("notebook"));
        // The progress panel while a file is converted.
        page.findChild<QWidget*>(QStringLiteral("palConvert"))->show();
        page.findChild<QProgressBar*>(QStringLiteral("prgConvert"))->setValue(40);
        save(page, out, QStringLiteral("notebook-converting"));
        page.findChild<QWidget*>(QStringLiteral("palConvert"))->hide();
        TsfrmIcons icons(&page);
        auto* list = icons.findChild<QListWidget*>(QStringLiteral("lvIcons"));
        list->setCurrentRow(9);
        save(icons, out, QStringLiteral("icon-picker"));
        page.CloseNotebookPage();
    }
    {
        // The search window with a word found, and with one found nowhere.
        TfrmSearch search;
        search.ShowSearch();
        // The new database's rows are indexed by the builder the window starts.
        while (SearchBuilder::running() != nullptr)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        auto* box = search.findChild<QLineEdit*>(QStringLiteral("editSearch"));
        box->setText(QStringLiteral("demo"));
        QApplication::processEvents();
        save(search, out, QStringLiteral("search"));
        box->setText(QStringLiteral("zebra"));
        QApplication::processEvents();
        save(search, out, QStringLiteral("search-nothing"));
    }
    {
        // Two series in the demo's week: a stand-up on three weekdays and a monthly review on its second Tuesday.
        const qint64 standUp = addSeries(data, QStringLiteral("Stand-up with the whole product team in room 4"),
                                         QDateTime(QDate(2026, 12, 14), QTime(14, 0)), 1800,
                                         "FREQ=WEEKLY;BYDAY=MO,WE,FR;UNTIL=20270630T235959Z");
        addSeries(data, QStringLiteral("Review"), QDateTime(QDate(2026, 12, 8), QTime(16, 0)), 3600,
                  "FREQ=MONTHLY;BYDAY=2TU");
        TfCalendar page(nullptr);
        page.InitCalendar();
        page.setScrollPosition(calendar::SlotTop(52));
        save(page, out, QStringLiteral("calendar-series"));
        TsfrmTaskEdit editor;
        editor.PrepareEditSeries(standUp);
        editor.findChild<QTabWidget*>(QStringLiteral("pgTaskEditor"))->setCurrentIndex(2);
        save(editor, out, QStringLiteral("task-editor-repeat"));
    }
    {
        // A busy week of 300 tasks among two years of others.
        devdata::GeneratorOptions options;
        options.tasks = 4000;
        options.years = 2;
        options.contacts = 0;
        options.notes = 0;
        options.busyWeekTasks = 300;
        devdata::fillPersonalDatabase(data, options);
        TfCalendar page(nullptr);
        page.InitCalendar();
        page.setScrollPosition(calendar::SlotTop(33));
        page.SelectTask(1);
        save(page, out, QStringLiteral("calendar-busy-week"));
    }
    {
        TBiorhythmChart chart;
        chart.setBirthday(QStringLiteral("Ann Lee"), QDate(1980, 6, 15));
        chart.setCurrentDate(QDate(2026, 12, 15));
        save(chart, out, QStringLiteral("biorhythm-chart"));
    }
    {
        TsfrmBiorhythmAnalyse analyse;
        QTimer::singleShot(0, &analyse, [&] {
            save(analyse, out, QStringLiteral("biorhythm-analysis"));
            analyse.close();
        });
        analyse.ShowBiorhythmAnalysis(QStringLiteral("Ann Lee"), QDate(1980, 6, 15), QDate(2026, 12, 15));
    }
    {
        // The tips as a new user meets them, coming up at every start; the main window above was kept from them.
        QSettings(store::programFolder() + QStringLiteral("Setting.dat"), QSettings::IniFormat)
            .setValue(QStringLiteral("Tips/Enabled"), 1);
        TfrmTips tips;
        save(tips, out, QStringLiteral("tips"));
    }
    {
        TfrmAbout about;
        save(about, out, QStringLiteral("about"));
    }
    if (argc > 2)
        refreshManualPictures(out, QString::fromLocal8Bit(argv[2]));
    return 0;
}
