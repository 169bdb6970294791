// Times the contacts page on a contact book of 10,000 contacts with photos: showing "All Persons" (the list filled
// and the first card shown), clicking another contact (the card rebuilt), changing the order of the contacts, and
// opening the contact editor on a contact with a photo. The database is made once and kept in $TMPDIR/tessaly-bench
// (or /tmp/tessaly-bench), and used again while it still fits.
// Usage: bench_contacts [repetitions]   (runs offscreen unless a platform is chosen)

#include "BenchSupport.h"

#include "contacts/ContactCard.h"
#include "contacts/ContactList.h"
#include "contacts/frame_Contacts.h"
#include "contacts/sfrm_ContactEdit.h"
#include "contacts/sfrm_ContactGroup.h"
#include "contacts/sfrm_RelationshipNetwork.h"
#include "devdata/Generator.h"
#include "skin/Skin.h"
#include "store/Data.h"
#include "store/Paths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>

using bench::benchFolder;
using bench::measure;
using bench::print;
using bench::report;
using bench::scalar;

namespace {

constexpr int Contacts = 10000;

void openContactsDatabase(TdatMain& data, const QString& path) {
    devdata::GeneratorOptions options;
    options.tasks = 0;
    options.busyWeekTasks = 0;
    options.contacts = Contacts;
    options.notes = 0;
    bench::openGeneratedDatabase(data, path, options, [](TdatMain& d) {
        return scalar(d, QStringLiteral("SELECT COUNT(*) AS n FROM Person WHERE ui_Photo IS NOT NULL")) >= Contacts;
    });
}

// The resident memory of this process in kB, from the kernel's status of it.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// A click of the left button, delivered as the window system would.
void click(QWidget* widget, const QPoint& at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(widget, &release);
}

} // namespace

int main(int argc, char** argv) {
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    skin::applySkin(app);
    const int repetitions = bench::repetitionsAsked(argc, argv, 40);
    bench::useBenchFolder();

    TdatMain data;
    bench::nameBenchUser(data);
    const QString path = QDir(benchFolder()).filePath(QStringLiteral("Contacts.dat"));
    openContactsDatabase(data, path);
    print(QStringLiteral("%1: %2 contacts in %3 groups, file %4 MB")
              .arg(path)
              .arg(scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM Person")))
              .arg(scalar(data, QStringLiteral("SELECT COUNT(*) AS n FROM PersonClass")))
              .arg(double(QFileInfo(path).size()) / (1024.0 * 1024.0), 0, 'f', 1));
    print(QStringLiteral("%1 repetitions").arg(repetitions));

    TfContacts page(nullptr);
    page.resize(607, 343);
    page.show();
    QApplication::processEvents();
    const long before = residentKb();

    report(QStringLiteral("\"All Persons\" shown, painted"), measure(repetitions, [&](int) {
               page.InitContacts();
               page.repaint();
           }));
    auto* list = page.findChild<contacts::TContactList*>(QStringLiteral("lbPerson"));
    report(QStringLiteral("another contact clicked, card painted"), measure(repetitions, [&](int i) {
               const QRect row = list->visualRect(list->model()->index(1 + i % 10, 0));
               click(list->viewport(), row.center());
               page.repaint();
           }));
    const char* orders[] = {"Bybirthday1", "Bycompany1", "Bytitle1", "Byname2"};
    report(QStringLiteral("contact order changed, painted"), measure(repetitions, [&](int i) {
               page.findChild<QAction*>(QString::fromLatin1(orders[i < 0 ? 0 : i % 4]))->trigger();
               page.repaint();
           }));
    print(QStringLiteral("  memory after walking the book: %1 MB more than at the start")
              .arg(double(residentKb() - before) / 1024.0, 0, 'f', 1));

    const qint64 withPhoto = page.selectedContactId();
    report(QStringLiteral("contact editor opened on a contact with a photo"), measure(repetitions, [&](int) {
               TsfrmContactEdit editor(&page);
               editor.PrepareEditContact(withPhoto);
               editor.show();
               editor.repaint();
           }));

    // The group manager works on copies of PersonClass and Person: opening it begins both, saving puts both in
    // place of the tables.
    report(QStringLiteral("group manager opened, painted"), measure(repetitions, [&](int) {
               TsfrmContactGroup groups(&page);
               groups.PrepareGroups(1);
               groups.show();
               groups.repaint();
               groups.DiscardGroupChanges();
           }));
    report(QStringLiteral("group manager saved after one change"), measure(repetitions, [&](int i) {
               TsfrmContactGroup groups(&page);
               groups.PrepareGroups(1);
               auto* name = groups.findChild<QLineEdit*>(QStringLiteral("editName"));
               name->setText(QStringLiteral("Group %1").arg(i));
               emit name->textEdited(name->text());
               groups.CommitGroupChanges();
           }));

    // A step of the network walk: the next contact and its four related ones, photos and all.
    const QList<store::QueryRow> linked = data.queryPerson.run(
        QStringLiteral("SELECT Id FROM Person WHERE rel_id1 > 0 AND rel_id2 > 0 ORDER BY Id LIMIT 64"));
    TsfrmRelationshipNetwork network(&page);
    network.PrepareNetwork(linked.isEmpty() ? 1 : linked.first().value(QStringLiteral("Id")).toLongLong());
    network.show();
    report(QStringLiteral("network walk, one step painted"), measure(repetitions, [&](int i) {
               const int at = std::max(0, i) % std::max<int>(1, int(linked.size()));
               network.GoToPerson(linked.isEmpty() ? 1 : linked[at].value(QStringLiteral("Id")).toLongLong());
               network.repaint();
           }));
    print(QStringLiteral("  %1 contacts with two or more links walked").arg(linked.size()));
    return 0;
}
