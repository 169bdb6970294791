// The manual as the build makes it: "Help.exe" beside the program, a help database that the help page reads, with
// every topic of the sources in their tree, each a sound note, and the pictures in it.

#include "Parts.h"
#include "TestSupport.h"

#include "app/frame_Help.h"
#include "formats/NoteFormat.h"
#include "skin/SkMessage.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/DatabaseCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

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
        const QString sources = QFileInfo(QFINDTESTDATA("../../resources/manual/contents.txt")).path();
        const QList<SourceTopic> expected = sourceTopics(sources);
        // Without a lower bound, an empty source list and an empty table would agree and the test
        // would pass on nothing.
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
            // The parent's depth is looked up among the rows read so far, so a parent has to
            // precede its children. Parent -1 gives 0, and a child of that row gives 1. A parent
            // not yet seen gives -9 + 1 = -8, which no source depth equals, so the next comparison
            // fails.
            depth.insert(row[QStringLiteral("Id")].toLongLong(), parent == -1 ? 0 : depth.value(parent, -9) + 1);
            QCOMPARE(depth.value(row[QStringLiteral("Id")].toLongLong()), expected.at(i).depth);
            const formats::NoteReadResult read = formats::readNote(row[QStringLiteral("Text")].toByteArray());
            QVERIFY2(read.ok() && read.skippedItems == 0 && read.mendedValues == 0, qPrintable(read.errorText));
            // value(0) yields a default item when the note has no paragraph or the paragraph no
            // item, so an empty note fails the comparisons below rather than reading past the end
            // of a list.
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
