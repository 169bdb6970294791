// The manual as the build makes it: "Help.exe" beside the program, a help database that the help page reads, with
// every topic of the sources in their tree, each a sound note, and the pictures in it.

#include "Messages.h"
#include "Parts.h"

#include "app/frame_Help.h"
#include "formats/NoteFormat.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/DatabaseCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

using testsupport::part;

namespace {

// Reads the built manual back and compares it with the source tree. A small line-based reader
// parses contents.txt and the topic files, and the rows of the Help table must match its list
// position by position: name, depth, heading and picture count. The last test opens a real TfHelp
// page on the same database and walks the tree until as many topics were opened as the table has
// rows. The tests share one data module, so a test that connects dbHelp disconnects it at its end.
QString builtHelp() {
    return QFileInfo(QStringLiteral(TESSALY_PROGRAM)).dir().filePath(QStringLiteral("Help.exe"));
}

// depth is 0 for a top-level topic, so it compares directly with the depth worked out from the
// Parent column.
struct SourceTopic {
    int depth;
    QString name;
    int pictures;
};

// The topics as the sources list them: their depth, the first heading of their file, their pictures.
QList<SourceTopic> sourceTopics(const QString& folder) {
    QList<SourceTopic> topics;
    QFile contents(QDir(folder).filePath(QStringLiteral("contents.txt")));
    if (!contents.open(QIODevice::ReadOnly))
        return topics;
    // Leading blanks, a number and a file name without blanks; lines of another form are skipped.
    // Two blanks make one level: "    3 tasks.md" captures four blanks, which gives depth 2.
    static const QRegularExpression entry(QStringLiteral("^( *)\\d+\\s+(\\S+)"));
    for (const QString& line : QString::fromUtf8(contents.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch())
            continue;
        QFile file(QDir(folder).filePath(match.captured(2)));
        // One unreadable topic file discards the whole list, so the caller's size check fails
        // instead of the comparison running on a list with a gap.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        SourceTopic topic{int(match.captured(1).size() / 2), QString(), 0};
        for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // Only the first "# " line names the topic; "## " does not match, as its second
            // character is no blank. Trimming also drops the carriage return of a Windows line
            // end.
            if (topic.name.isEmpty() && text.startsWith(QLatin1String("# ")))
                topic.name = text.mid(2).trimmed();
            if (text.trimmed().startsWith(QLatin1String("![")))
                ++topic.pictures;
        }
        topics.append(topic);
    }
    return topics;
}

// widest is only ever raised, so the caller must set it first; a note without pictures leaves it
// as it was.
int pictureCount(const formats::NoteDocument& note, int& widest) {
    int count = 0;
    for (const formats::NoteParagraph& paragraph : note.paragraphs)
        for (const formats::NoteItem& item : paragraph.items)
            if (item.kind == formats::NoteItem::Kind::Picture) {
                ++count;
                widest = std::max(widest, item.picture.size.width());
            }
    return count;
}

QString sourceFolder() {
    return QStringLiteral(TESSALY_SOURCE_DIR "/resources/manual");
}

// The files of the topics, as the contents name them.
QStringList topicFiles(const QString& folder) {
    QStringList files;
    QFile contents(QDir(folder).filePath(QStringLiteral("contents.txt")));
    if (!contents.open(QIODevice::ReadOnly))
        return files;
    static const QRegularExpression entry(QStringLiteral("^ *\\d+\\s+(\\S+)"));
    for (const QString& line : QString::fromUtf8(contents.readAll()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch match = entry.match(line); match.hasMatch())
            files << QDir(folder).filePath(match.captured(1));
    return files;
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Folders that belong to the making of the program, not to a user's machine: the build and source folders, and the
// temporary folders in which tools and tests run.
QStringList buildPaths() {
    QStringList paths{QStringLiteral("/tmp/"), QStringLiteral("/var/tmp/"), QDir::tempPath() + QLatin1Char('/')};
    for (const QString& folder :
         {QStringLiteral(QT_TESTCASE_BUILDDIR "/.."), QStringLiteral(QT_TESTCASE_SOURCEDIR "/..")}) {
        paths << QDir::cleanPath(folder) + QLatin1Char('/');
        if (const QString real = QFileInfo(folder).canonicalFilePath(); !real.isEmpty())
            paths << real + QLatin1Char('/');
    }
    paths.removeDuplicates();
    return paths;
}

// The first path of the build that the text names, or an empty text.
QString buildPathIn(const QString& text) {
    for (const QString& path : buildPaths())
        if (text.contains(path))
            return path;
    return {};
}

QString topicText(const formats::NoteDocument& note) {
    QStringList lines;
    for (const formats::NoteParagraph& paragraph : note.paragraphs) {
        QString line;
        for (const formats::NoteItem& item : paragraph.items)
            if (item.kind == formats::NoteItem::Kind::Text)
                line += item.text;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The key under which the screenshot tool keeps, in each picture, the texts the picture shows.
const QString ShownTextsKey = QStringLiteral("Shown texts");

} // namespace

class TestHelpManual : public QObject {
    Q_OBJECT

    std::unique_ptr<TdatMain> data_;

private slots:
    void initTestCase() {
        testsupport::isolateEnvironment();
        skin::applySkin(*qApp);
        // Answers Ok at once, so no test waits for a user. The warning goes to the test log and
        // does not by itself fail the test.
        skin::TskMessage::setTestHook([](const skin::Message& message) {
            qWarning("unexpected message: %s", qPrintable(message.text));
            return skin::MessageResult::Ok;
        });
        QVERIFY2(QFileInfo::exists(builtHelp()), qPrintable(builtHelp()));
        data_ = std::make_unique<TdatMain>();
    }

    // The data module goes while the hook is still set, so a message raised during its destruction
    // would not open a box.
    void cleanupTestCase() {
        data_.reset();
        skin::TskMessage::setTestHook({});
    }

    // The built file passes the whole check of a help database, as the main window's start asks.
    void builtBesideTheProgram() {
        // The direct check comes first because it carries a reason to print; the data module's own
        // check answers only yes or no.
        const store::DatabaseCheck check =
            store::checkDatabase(builtHelp(), store::DatabaseRole::Help, store::CheckDepth::Whole);
        QVERIFY2(check.usable(), qPrintable(check.reason));
        QVERIFY(data_->CheckDatabaseFile(builtHelp(), store::DatabaseRole::Help));
    }

    // Every topic of the sources is in the database, in their order and tree, each a note that reads without fault
    // and begins with its heading; the pictures are there, no wider than the viewer.
    void everyTopicStored() {
        const QString sources = sourceFolder();
        const QList<SourceTopic> expected = sourceTopics(sources);
        QVERIFY(expected.size() >= 15);
        data_->dbHelp.setPath(builtHelp());
        data_->dbHelp.connect(true);
        const QList<store::QueryRow> rows =
            store::Query(data_->dbHelp).run(QStringLiteral("Select Id, Name, Parent, Text From Help Order By rowid"));
        QCOMPARE(rows.size(), expected.size());
        QHash<qint64, int> depth;
        int pictures = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const store::QueryRow& row = rows.at(i);
            QCOMPARE(row[QStringLiteral("Name")].toString(), expected.at(i).name);
            const qint64 parent = row[QStringLiteral("Parent")].toLongLong();
            depth.insert(row[QStringLiteral("Id")].toLongLong(), parent == -1 ? 0 : depth.value(parent, -9) + 1);
            QCOMPARE(depth.value(row[QStringLiteral("Id")].toLongLong()), expected.at(i).depth);
            const formats::NoteReadResult read = formats::readNote(row[QStringLiteral("Text")].toByteArray());
            QVERIFY2(read.ok() && read.skippedItems == 0 && read.mendedValues == 0, qPrintable(read.errorText));
            const formats::NoteItem& first = read.document.paragraphs.value(0).items.value(0);
            QCOMPARE(first.style, 1);
            QCOMPARE(first.text, expected.at(i).name);
            int widest = 0;
            QCOMPARE(pictureCount(read.document, widest), expected.at(i).pictures);
            QVERIFY(widest <= 408);
            pictures += expected.at(i).pictures;
        }
        QVERIFY(pictures >= 10);
        data_->dbHelp.disconnect();
    }

    // Numbered steps are paragraphs of their own that begin with their number, as the sources list them.
    void stepsAreParagraphs() {
        data_->dbHelp.setPath(builtHelp());
        data_->dbHelp.connect(true);
        const QList<store::QueryRow> rows =
            store::Query(data_->dbHelp).run(QStringLiteral("Select Name, Text From Help Order By rowid"));
        const QStringList files = topicFiles(sourceFolder());
        QCOMPARE(rows.size(), files.size());
        static const QRegularExpression step(QStringLiteral("^\\d+\\. \\S"));
        int steps = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList source = readText(files.at(i)).split(QLatin1Char('\n'));
            const QStringList built =
                topicText(formats::readNote(rows.at(i)[QStringLiteral("Text")].toByteArray()).document)
                    .split(QLatin1Char('\n'));
            const auto count = [&](const QStringList& lines) {
                return int(std::count_if(lines.cbegin(), lines.cend(),
                                         [&](const QString& line) { return step.match(line.trimmed()).hasMatch(); }));
            };
            QCOMPARE(count(built), count(source));
            for (const QString& line : built)
                QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("\\. 2\\. "))), qPrintable(line));
            steps += count(source);
        }
        QVERIFY(steps >= 7);
        data_->dbHelp.disconnect();
    }

    // The manual speaks of the user's folders, never of those of the machine that built it: neither its sources, nor
    // the topics of the built database, nor the texts its pictures show (which the screenshot tool keeps in each
    // picture). Two pictures show the data folder, so the check of the pictures did meet a path.
    void namesNoPathOfTheBuild() {
        const QStringList paths = buildPaths();
        QVERIFY(paths.contains(QDir::cleanPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/..")) + QLatin1Char('/')));
        QVERIFY(paths.contains(QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/..")) + QLatin1Char('/')));
        QVERIFY(!paths.contains(QStringLiteral("/")));
        const QStringList files = topicFiles(sourceFolder());
        QVERIFY(files.size() >= 15);
        for (const QString& file : files) {
            const QString text = readText(file);
            QVERIFY2(!text.isEmpty(), qPrintable(file));
            QVERIFY2(buildPathIn(text).isEmpty(), qPrintable(file + QStringLiteral(": ") + buildPathIn(text)));
        }

        data_->dbHelp.setPath(builtHelp());
        data_->dbHelp.connect(true);
        const QList<store::QueryRow> rows =
            store::Query(data_->dbHelp).run(QStringLiteral("Select Name, Text From Help Order By rowid"));
        QCOMPARE(rows.size(), files.size());
        for (const store::QueryRow& row : rows) {
            const QString text = topicText(formats::readNote(row[QStringLiteral("Text")].toByteArray()).document);
            QVERIFY(text.size() > 40);
            QVERIFY2(buildPathIn(text).isEmpty(), qPrintable(row[QStringLiteral("Name")].toString()));
        }
        data_->dbHelp.disconnect();

        const QDir pictures(QDir(sourceFolder()).filePath(QStringLiteral("pictures")));
        const QStringList names = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
        QVERIFY(names.size() >= 10);
        int showingTheDataFolder = 0;
        for (const QString& name : names) {
            const QString shown = QImage(pictures.filePath(name)).text(ShownTextsKey);
            QVERIFY2(!shown.isEmpty(), qPrintable(name + QStringLiteral(": made without the screenshot tool")));
            QVERIFY2(buildPathIn(shown).isEmpty(), qPrintable(name + QStringLiteral(": ") + buildPathIn(shown)));
            if (shown.contains(QLatin1String("/.local/share/tessaly/Default.dat")))
                ++showingTheDataFolder;
        }
        QCOMPARE(showingTheDataFolder, 2);
    }

    // The help page reads it: the top level, every topic opened from the tree, pictures shown.
    void pageReadsIt() {
        data_->dbHelp.setPath(builtHelp());
        data_->dbHelp.connect(true);
        TfHelp page(nullptr);
        page.InitHelp();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* tree = part<QTreeWidget>(&page, "tvContent");
        auto* viewer = part<QTextBrowser>(&page, "rvHelp");
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Welcome to Tessaly"));
        QVERIFY(viewer->toPlainText().startsWith(QStringLiteral("Welcome to Tessaly")));
        int shown = 0;
        int shownPictures = 0;
        // Nodes still to be opened, taken from the front and extended at the back, so the tree is
        // walked level by level.
        QList<QTreeWidgetItem*> pending;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            pending << tree->topLevelItem(i);
        while (!pending.isEmpty()) {
            QTreeWidgetItem* node = pending.takeFirst();
            tree->setCurrentItem(node);
            QVERIFY2(viewer->toPlainText().startsWith(node->text(0)), qPrintable(node->text(0)));
            ++shown;
            // A picture in a text document is a fragment with an image format, so the fragments of
            // each block are counted.
            for (QTextBlock block = viewer->document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isImageFormat())
                        ++shownPictures;
            // Children are read only when their node is expanded, so they can be queued only
            // afterwards. The node stays expanded, as collapsing it would delete the items waiting
            // in the queue.
            if (node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) {
                tree->expandItem(node);
                QVERIFY(node->childCount() > 0);
                for (int i = 0; i < node->childCount(); ++i)
                    pending << node->child(i);
            }
        }
        // A row whose parent is never reached from the top level would be missing from the walk
        // and make the two counts differ.
        QCOMPARE(shown, int(store::Query(data_->dbHelp).run(QStringLiteral("Select Id From Help")).size()));
        QVERIFY(shownPictures >= 10);
        data_->dbHelp.disconnect();
    }
};

QTEST_MAIN(TestHelpManual)
#include "tst_helpmanual.moc"
