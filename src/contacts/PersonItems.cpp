/*
 * Turns contacts into single vCard texts and back, with the card's UID as the key on both sides.
 * Going out, CardSource looks up the contact, its group name and its kept card and has writeVCards
 * make the text; what the writer reports is stored only when keepCardText is called afterwards.
 * Coming in, importCards reads each text by itself, drops those that match what the book would
 * write, and hands the rest to one importContacts call. Conflict copies use both directions: a
 * card is written out, given a new UID and imported again.
 */
#include "PersonItems.h"

#include "PersonInterchange.h"
#include "PersonStore.h"

#include "core/ContentLines.h"
#include "store/Data.h"

#include <QUuid>

namespace contacts {

namespace {

QString newCardUid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tessaly");
}

// The cards of contacts by UID, the UIDs and the groups' names read once.
class CardSource {
public:
    // The UIDs are a snapshot: a contact added after this point is not found through this object.
    explicit CardSource(TdatMain& data) : data_(data), uids_(loadPersonUids(data)) {
        for (const PersonGroup& g : loadGroups(data, QStringLiteral("Sort")))
            names_.insert(g.id, g.name);
    }
    bool has(const QString& uid) const { return uids_.contains(uid); }
    // An unknown UID, or one whose contact cannot be loaded, gives a card with just its UID filled
    // in and an empty text; keepConflictCopy relies on that to see that there is nothing to copy.
    CardText text(const QString& uid, VCardVersion version) const {
        CardText card;
        card.uid = uid;
        const qint64 id = uids_.value(uid, 0);
        const std::optional<PersonRecord> person = id > 0 ? loadPerson(data_, id) : std::nullopt;
        if (!person)
            return card;
        card.personId = id;
        card.contact = VCardExport{*person, uid, names_.value(person->classId), {}};
        // The kept card goes to the writer so that an unchanged contact repeats its earlier text,
        // which the comparison in importCards depends on.
        if (std::optional<KeptCard> kept = loadKeptCard(data_, id))
            card.contact.kept = std::move(*kept);
        card.text = writeVCards({card.contact}, version, &card.written);
        return card;
    }

private:
    TdatMain& data_;
    QHash<QString, qint64> uids_;
    QHash<qint64, QString> names_;
};

// The card with the value of its UID line made newUid, its group prefix, parameters and line end kept.
QByteArray withUid(const QByteArray& text, const QString& newUid) {
    QByteArray out;
    out.reserve(text.size());
    for (const QByteArrayView line : core::logicalLines(text)) {
        const qsizetype colon = line.indexOf(':');
        QByteArrayView name = colon < 0 ? QByteArrayView() : line.first(colon);
        // Parameters are cut off before the group prefix, so a dot inside a parameter is not taken
        // for the prefix's. "item1.UID;VALUE=text:abc" becomes "item1.UID", then "UID", and the
        // line goes out as "item1.UID;VALUE=text:" and the new UID.
        if (const qsizetype semicolon = name.indexOf(';'); semicolon >= 0)
            name = name.first(semicolon);
        if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
            name = name.sliced(dot + 1);
        if (name.compare("UID", Qt::CaseInsensitive) != 0) {
            out += line;
            continue;
        }
        out += line.first(colon + 1);
        out += newUid.toUtf8();
        out += line.endsWith("\r\n") ? QByteArrayView("\r\n") : line.endsWith("\n") ? QByteArrayView("\n") : "";
    }
    return out;
}

} // namespace

// Gives one entry per UID in the order asked, found or not, so cardText can take the first without
// a check.
QList<CardText> cardTexts(TdatMain& data, const QStringList& uids, VCardVersion version) {
    const CardSource source(data);
    QList<CardText> cards;
    for (const QString& uid : uids)
        cards << source.text(uid, version);
    return cards;
}

CardText cardText(TdatMain& data, const QString& uid, VCardVersion version) {
    return cardTexts(data, {uid}, version).first();
}

// Making the text stores nothing, so this is a separate step. An empty list means the writer
// reported no card that differs from the kept one.
void keepCardText(TdatMain& data, const CardText& card) {
    if (card.personId > 0 && !card.written.isEmpty())
        keepWrittenCards(data, QList<VCardExport>{card.contact}, card.written);
}

QHash<qint64, QString> cardUids(TdatMain& data, const QList<qint64>& personIds) {
    QHash<qint64, QString> uidOf;
    const QHash<QString, qint64> uids = loadPersonUids(data);
    for (auto it = uids.begin(); it != uids.end(); ++it)
        uidOf.insert(it.value(), it.key());
    QHash<qint64, QString> result;
    store::Transaction transaction(data.dbMain.db());
    // Ids without a contact are missing from the result. A new UID also goes into uidOf, so an id
    // given twice gets the same UID both times.
    for (const qint64 id : personIds) {
        if (!loadPerson(data, id))
            continue;
        QString uid = uidOf.value(id);
        if (uid.isEmpty()) {
            uid = newCardUid();
            writePersonUid(data, id, uid);
            uidOf.insert(id, uid);
        }
        result.insert(id, uid);
    }
    transaction.commit();
    return result;
}

qint64 cardPerson(TdatMain& data, const QString& uid) {
    const qint64 id = loadPersonUids(data).value(uid, 0);
    return id > 0 && loadPerson(data, id) ? id : 0;
}

QList<CardImport> importCards(TdatMain& data, const QList<QByteArray>& texts) {
    QList<CardImport> results;
    store::Transaction transaction(data.dbMain.db());
    const CardSource before(data);
    // One import for the whole batch: an import reads the UIDs and kept cards of every contact first.
    VCardReading all;
    for (const QByteArray& text : texts) {
        CardImport result;
        // Each text is read alone, so an unreadable one puts the error in its own result and the
        // others are still imported.
        const VCardReading reading = readVCards(text, QStringLiteral("card"));
        if (!reading.error.isEmpty())
            result.error = reading.error;
        else if (reading.contacts.isEmpty())
            result.error = reading.skipped.isEmpty()
                               ? QStringLiteral("The item holds no card.")
                               : QStringLiteral("The card was left out: %1.").arg(reading.skipped.first().reason);
        else if (reading.contacts.size() > 1)
            result.error = QStringLiteral("The item holds more than one card.");
        if (result.error.isEmpty()) {
            const VCardContact& card = reading.contacts.first();
            result.uid = card.uid;
            result.notes = card.notes.join(QStringLiteral("; "));
            // A group card is taken every time, since CardSource compares contacts only. A
            // contact's card is skipped when its original text equals what the book would write
            // now as 4.0; its result then has no error and still gets its personId below.
            result.written =
                card.isGroup || !before.has(card.uid) || before.text(card.uid, VCardVersion::V40).text != card.original;
            if (result.written) {
                // The later card of a UID wins.
                all.contacts.removeIf([&](const VCardContact& c) { return c.uid == card.uid; });
                all.contacts << card;
            }
        }
        results << result;
    }
    if (!all.contacts.isEmpty())
        importContacts(data, all, true);
    // Read again because the snapshot in `before` lacks the contacts just added.
    const QHash<QString, qint64> uids = loadPersonUids(data);
    for (CardImport& result : results)
        if (result.error.isEmpty())
            result.personId = uids.value(result.uid, 0);
    transaction.commit();
    return results;
}

CardImport importCard(TdatMain& data, const QByteArray& text) {
    return importCards(data, {text}).first();
}

bool removeCard(TdatMain& data, const QString& uid) {
    const qint64 id = cardPerson(data, uid);
    if (id <= 0)
        return false;
    PersonStore::instance().removePerson(data, id);
    return true;
}

QString conflictCopyLine(const QDateTime& when) {
    return QStringLiteral("Conflict copy: the server's version took the place of this one on %1.")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// Copies what the book holds at the time of the call, so it has to run before the server's version
// is imported over it. Returns an empty string when there is no local card.
QString keepConflictCopy(TdatMain& data, const QString& uid, const QDateTime& when) {
    const CardText local = cardText(data, uid);
    if (local.text.isEmpty())
        return {};
    // Under its old UID the text would match the existing contact, and no second one would come of
    // it.
    const QString copyUid = newCardUid();
    store::Transaction transaction(data.dbMain.db());
    const CardImport copy = importCard(data, withUid(local.text, copyUid));
    std::optional<PersonRecord> person = copy.personId > 0 ? loadPerson(data, copy.personId) : std::nullopt;
    if (!copy.error.isEmpty() || copy.uid != copyUid || !person)
        throw store::StoreError(
            QStringLiteral("The local version of a contact could not be copied: %1").arg(copy.error));
    const QString line = conflictCopyLine(when);
    // The line goes above an existing memo, which stays whole below it.
    person->memo = person->memo.isEmpty() ? line : line + QLatin1Char('\n') + person->memo;
    writePerson(data, *person);
    transaction.commit();
    // Announced after the commit, so that listeners reading the book find the copy with its memo
    // line.
    PersonStore::instance().announceContactsChanged();
    return copyUid;
}

} // namespace contacts
