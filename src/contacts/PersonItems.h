#pragma once

// Contacts one card at a time, as an address book server keeps them: each contact is one vCard of its own, written
// and read by the same functions as a vCard file (VCard.h, PersonInterchange). Groups go with their contacts as
// CATEGORIES, by name. No widgets here.

#include "VCard.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TdatMain;

namespace contacts {

// The card an export would write for one contact: its kept card byte for byte while the row is as the card gave it,
// otherwise with the lines of the changed fields written anew; a contact made here gets the UID an export gives it.
struct CardText {
    QString uid;
    qint64 personId = 0; // 0 when no contact has the UID
    QByteArray text;     // empty then
    VCardExport contact; // what was written, to be kept once the server has it (keepCardText)
    QList<WrittenCard> written;
};
CardText cardText(TdatMain& data, const QString& uid, VCardVersion version = VCardVersion::V40);
// The same for many contacts, the UIDs and groups read once; in the order of the UIDs, one for each.
QList<CardText> cardTexts(TdatMain& data, const QStringList& uids, VCardVersion version = VCardVersion::V40);
// What the text wrote anew becomes the kept card, so that the next cardText of the unchanged contact repeats it byte
// for byte.
void keepCardText(TdatMain& data, const CardText& card);

// The UID of each contact; one made here and never exported gets one, kept, as an export gives it. Contacts that are
// gone are left out.
QHash<qint64, QString> cardUids(TdatMain& data, const QList<qint64>& personIds);
// The contact of a UID; 0 when none has it.
qint64 cardPerson(TdatMain& data, const QString& uid);

// Reads the vCard of one contact and writes it as an import of a file would, the groups its CATEGORIES name made
// when missing (no question). A card already held as it stands (the card this contact would send, byte for byte)
// writes nothing. A group card (KIND:group) makes or updates its group and names no contact.
struct CardImport {
    QString uid;
    qint64 personId = 0;  // 0 for a group card
    bool written = false; // false when nothing was written
    QString error;        // not empty: the text holds no card, or more than one; nothing was written
    QString notes;        // what the row could not hold
};
CardImport importCard(TdatMain& data, const QByteArray& text);
// Many cards in one transaction; one result for each text, in their order. Errors of the store come as
// store::StoreError, with nothing written.
QList<CardImport> importCards(TdatMain& data, const QList<QByteArray>& texts);

// Removes the contact of a UID as deleting it here does; false when none has it.
bool removeCard(TdatMain& data, const QString& uid);

// Before the server's version takes a contact's place: a copy of the local contact under a new UID, its memo
// beginning with conflictCopyLine(when). Returns the copy's UID, empty when no contact has the UID.
QString keepConflictCopy(TdatMain& data, const QString& uid, const QDateTime& when);
QString conflictCopyLine(const QDateTime& when);

} // namespace contacts
