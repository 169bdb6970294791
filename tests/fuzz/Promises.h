#pragma once

// What the readers of other programs' files promise for any input, checked by the fuzz targets and by the replay of
// their saved cases in the program's own builds. Each check gives what went wrong, or nothing when the promise holds.

#include "calendar/ICalendar.h"
#include "contacts/VCard.h"

#include <QBuffer>
#include <QStringList>

namespace promises {

namespace detail {

// How the contacts of two readings differ, and their skips too where both read the same text.
inline QString vcardDifference(const contacts::VCardReading& a, const contacts::VCardReading& b, bool skips) {
    if (a.error != b.error)
        return QStringLiteral("the error differs: ") + a.error + QStringLiteral(" / ") + b.error;
    if (skips && a.skipped.size() != b.skipped.size())
        return QStringLiteral("another number of skips");
    if (a.contacts.size() != b.contacts.size())
        return QStringLiteral("another number of contacts");
    for (qsizetype i = 0; i < a.contacts.size(); ++i)
        if (a.contacts[i].uid != b.contacts[i].uid || a.contacts[i].person.name != b.contacts[i].person.name)
            return QStringLiteral("%1 (%2) as %3 (%4)")
                .arg(a.contacts[i].person.name, a.contacts[i].uid, b.contacts[i].person.name, b.contacts[i].uid);
    return {};
}

inline QString describe(const calendar::IcsReading& reading) {
    QStringList tasks;
    for (const calendar::IcsTask& task : reading.tasks)
        tasks << task.task.date.toString(Qt::ISODate) + QLatin1Char('/') + QString::number(task.task.beginSlot);
    for (const calendar::IcsSkip& skip : reading.skipped)
        tasks << QStringLiteral("skipped ") + skip.entry + QLatin1Char(' ') + skip.reason;
    return tasks.join(QStringLiteral(", "));
}

} // namespace detail

// Read whole and read in parts of a few bytes, a vCard file gives the same contacts, skips and error; the contacts
// it gives are written as cards that read back as the same contacts; each contact's card is kept as it stood in the
// file, and written back unchanged, byte for byte (a card without UID with one line more, its UID; a 2.1 card as
// 4.0); changed, it is written as a card that reads back with the change.
inline QString vcardBroken(const QByteArray& bytes) {
    using namespace contacts;
    const QString name = QStringLiteral("fuzz.vcf");
    const VCardReading whole = readVCards(bytes, name);
    QByteArray copy(bytes.constData(), bytes.size());
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    // Parts of a few bytes: every card and folded line runs over the end of a part.
    const QString parts = detail::vcardDifference(whole, readVCards(device, name, {}, 7), true);
    if (!parts.isEmpty())
        return QStringLiteral("read in parts, it reads otherwise: ") + parts;
    if (!whole.error.isEmpty() || whole.contacts.isEmpty())
        return {};

    QList<VCardExport> out;
    for (const VCardContact& contact : whole.contacts)
        out << VCardExport{contact.person, contact.uid, contact.categories.value(0), {}};
    const VCardReading again = readVCards(writeVCards(out), QStringLiteral("again.vcf"));
    if (!again.error.isEmpty())
        return QStringLiteral("what it wrote does not read: ") + again.error;
    if (!again.skipped.isEmpty())
        return QStringLiteral("what it wrote is skipped: ") + again.skipped.first().reason;
    const QString back = detail::vcardDifference(whole, again, false);
    if (!back.isEmpty())
        return QStringLiteral("what it wrote reads otherwise: ") + back;

    QList<VCardExport> kept;
    for (const VCardContact& contact : whole.contacts) {
        if (!bytes.contains(contact.original))
            return QStringLiteral("a card is not kept as it stood: ") + contact.entry;
        kept << VCardExport{contact.person,
                            contact.uid,
                            {},
                            KeptCard{contact.original, contact.version, cardView(contact.person, {}, contact.lines)}};
    }
    // A card without UID (kept under one made of its lines) gains exactly one line, that UID, since a CardDAV server
    // refuses a card without; a 2.1 card (any 2.x version), whose forms a server refuses too, is written as 4.0, reads
    // back as the same contact (a line break in its name, blanks in the row, as one blank) and is written so again;
    // every other card is written as it stood.
    for (const VCardExport& c : kept) {
        QList<WrittenCard> written;
        const QByteArray out = writeVCards({c}, VCardVersion::V40, &written);
        if (out == c.kept.text && written.isEmpty())
            continue;
        if (c.kept.version.startsWith("2")) {
            const VCardReading as40 = readVCards(out, QStringLiteral("as40.vcf"));
            if (written.size() != 1 || as40.contacts.size() != 1 || as40.contacts[0].version != "4.0" ||
                as40.contacts[0].uid != c.uid ||
                as40.contacts[0].person.name.simplified() != c.person.name.simplified())
                return QStringLiteral("a 2.1 card is not written as the same contact in 4.0: ") + c.person.name;
            QList<WrittenCard> again;
            VCardExport next = c;
            next.kept = written[0].card;
            if (writeVCards({next}, VCardVersion::V40, &again) != out || !again.isEmpty())
                return QStringLiteral("a 2.1 card written as 4.0 is not written so again: ") + c.person.name;
            continue;
        }
        const QByteArray line = "UID:" + c.uid.toUtf8() + (c.kept.text.contains("\r\n") ? "\r\n" : "\n");
        const qsizetype at = out.indexOf('\n' + line);
        QByteArray without = out;
        if (at >= 0)
            without.remove(at + 1, line.size());
        if (!c.uid.startsWith(QStringLiteral("tessaly-")) || at < 0 || out.count(line) != 1 || without != c.kept.text ||
            written.size() != 1)
            return QStringLiteral("unchanged kept cards are not written as they stood");
    }

    // Changed here, a kept card is patched into a card that reads back with the change, under its UID.
    for (VCardExport& c : kept) {
        c.person.name = QStringLiteral("Changed Name");
        c.person.setDetail(QStringLiteral("home_Phone"), QStringLiteral("+1 555 0100"));
        c.person.company.clear();
    }
    for (const VCardVersion version : {VCardVersion::V40, VCardVersion::V30}) {
        const VCardReading patched = readVCards(writeVCards(kept, version), QStringLiteral("patched.vcf"));
        if (!patched.error.isEmpty())
            return QStringLiteral("a patched card does not read: ") + patched.error;
        if (patched.contacts.size() != kept.size())
            return QStringLiteral("patched cards read as another number of contacts");
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const PersonRecord& p = patched.contacts[i].person;
            if (p.name != QLatin1String("Changed Name") || p.detail(QStringLiteral("home_Phone")) != "+1 555 0100" ||
                !p.company.isEmpty() || patched.contacts[i].uid != kept[i].uid)
                return QStringLiteral("a patched card reads otherwise: ") + p.name + QLatin1Char(' ') +
                       patched.contacts[i].uid;
        }
    }
    return {};
}

// Every task an iCalendar file gives lies on a day that can be written, and the tasks are written as a file that
// reads back as the same tasks.
inline QString icalBroken(const QByteArray& bytes) {
    using namespace calendar;
    const IcsRange range{QDate(2026, 1, 1), QDate(2027, 12, 31)};
    const IcsReading read = readICalendar(bytes, QStringLiteral("fuzz.ics"), range);
    if (!read.error.isEmpty() || read.tasks.isEmpty())
        return {};
    QList<IcsExport> out;
    for (const IcsTask& task : read.tasks) {
        const TaskRecord& t = task.task;
        if (!t.date.isValid() || t.date.year() < 1 || t.date.year() > 3000 || t.beginSlot < 1 ||
            t.endSlot <= t.beginSlot || t.endSlot > 97)
            return QStringLiteral("a task that cannot be written: ") + task.entry;
        out << IcsExport{t, task.uid + task.occurrence, task.categoryName};
    }
    const IcsReading again = readICalendar(writeICalendar(out), QStringLiteral("again.ics"), range);
    if (!again.error.isEmpty())
        return QStringLiteral("what it wrote does not read: ") + again.error;
    if (again.tasks.size() != read.tasks.size())
        return QStringLiteral("what it wrote reads as other tasks: ") + detail::describe(read) +
               QStringLiteral(" as ") + detail::describe(again);
    for (qsizetype i = 0; i < read.tasks.size(); ++i) {
        const TaskRecord& a = read.tasks[i].task;
        const TaskRecord& b = again.tasks[i].task;
        if (a.date != b.date || a.beginSlot != b.beginSlot || a.endSlot != b.endSlot || a.title != b.title)
            return QStringLiteral("what it wrote reads as another task: ") + read.tasks[i].entry;
    }
    return {};
}

} // namespace promises
