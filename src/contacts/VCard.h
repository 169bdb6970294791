#pragma once

// Contacts in vCard files: versions 2.1, 3.0 and 4.0 are read, 4.0 (RFC 6350) or 3.0 (RFC 2426) is written. No widgets
// and no store here: a file is read into the contacts it brings, each with the identity (UID) it is kept under, and
// contacts are written into a file; PersonInterchange puts them into the database and takes them out.
//
// The reader unfolds lines, decodes quoted-printable values of 2.1 and the character set a property names (UTF-8
// when it names none), and takes photos inline, in base64 or as a data URI, scaled as the contact editor scales
// them. Errors come as values naming the file and the entry. A card is never left out for a part of it: a photo that
// cannot be used, a line that cannot be read or a value our row cannot hold is named in the contact's notes, and the
// card's text is kept whole beside the row (KeptCard.h), so the export gives it back.
//
// The reading of one card is in VCardReader.cpp, the reading of a file a part at a time, its cards on every core, in
// VCardPartReader.cpp, and the writer in VCardWriter.cpp.

#include "KeptCard.h"
#include "PersonRecord.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace contacts {

// Reports the work done so far out of the whole; returns false when the user cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// A photo larger than this, decoded, is refused; its contact comes without it.
inline constexpr qint64 MaxVCardPhotoBytes = 10LL * 1024 * 1024;

struct VCardContact {
    QString uid;
    // A card without UID: the key an older version gave it (a digest of its name and details), so that a contact it
    // imported is found again.
    QString legacyUid;
    PersonRecord person; // classId AllPersons; the import decides the group
    QStringList categories;
    bool hasIcon = false; // the file gave the contact's icon, which other programs do not know
    // The card has a PHOTO line that gave no photo (emptied by a server, damaged, a link): a contact already in the
    // book keeps its own photo.
    bool photoUnread = false;
    QString entry; // how messages name the entry: its number in the file and its name
    // The card as it stood in the file, from its BEGIN line to the line end of its END line, and its version.
    QByteArray original;
    QByteArray originalDigest; // cardDigest of the original, made while the cards are read on every core
    QByteArray version;
    CardLines lines = noCardLines(); // the line each field came from
    // What the row holds of each field as keptValues gives it, made while the cards are read on every core (the
    // icon and the group are the import's to give); empty until then.
    std::array<QString, KeptSlotCount> values;
    bool hasValues = false;
    // What the row cannot hold, in plain words: "name cut to 32 characters", "3rd phone not shown".
    QStringList notes;
    // A birthday without a year (4.0 --MMDD, X-APPLE-OMIT-YEAR), which the row cannot hold: its day and month, in
    // the year 2000 (so that 29 February is a day).
    QDate birthdayWithoutYear;
    // What of the card has no field left, counted as the notes name it: "1 phone", "2 e-mails", "1 address".
    QStringList more;
    // A card of KIND group (or X-ADDRESSBOOKSERVER-KIND): a group named person.name, its members by their UIDs.
    bool isGroup = false;
    QStringList members;
};

struct VCardSkip {
    QString entry;
    QString reason;
};

struct VCardReading {
    QList<VCardContact> contacts;
    QList<VCardSkip> skipped;
    QString error; // not empty: the file cannot be imported at all; names the file and the entry
    bool cancelled = false;
};

VCardReading readVCards(const QByteArray& text, const QString& fileName, const Progress& progress = {});
// The same from a device, read a part at a time, so that a large file never stands whole in memory. A part grows
// as long as a card needs.
inline constexpr qsizetype VCardPartBytes = 8 * 1024 * 1024;
// When cardsRead is given, it is told the contacts read, in the file's order, as soon as a part has brought them,
// on the calling thread while the cards of the next part are read on the other cores (an import writes them
// meanwhile); the contacts stay in the reading too, with what cardsRead left of them (an import takes their cards'
// texts and photos away once written, so that a large file never stands whole in memory). A reading that ends in an
// error or a cancel may have told some.
using CardsRead = std::function<void(VCardContact* contacts, qsizetype count)>;
VCardReading readVCards(QIODevice& device, const QString& fileName, const Progress& progress = {},
                        qsizetype partBytes = VCardPartBytes, const CardsRead& cardsRead = {});

// What a kept card (its BEGIN to its END line) holds that the row cannot, read without its photo: the contact card
// shows it read-only.
struct CardExtras {
    QDate birthdayWithoutYear;
    QStringList more;
};
CardExtras cardExtras(QByteArrayView card);

// A contact as it is written to a file.
struct VCardExport {
    PersonRecord person;
    QString uid;
    QString groupName; // empty for a contact without a group
    KeptCard kept;     // empty for a contact never imported nor exported
};
// The version of the cards written: 4.0, or 3.0 for peers that mangle the photos of 4.0 (a data URI). A kept card
// keeps its own version under V40; under V30 a kept card of 4.0 is written as 3.0, its photo in the 3.0 form.
enum class VCardVersion { V40, V30 };
// A card written otherwise than it was kept (every card of a contact that had none): what it is to be kept as now.
struct WrittenCard {
    qsizetype index = 0; // in the contacts written
    KeptCard card;
};
// Writes the cards into a device a batch at a time, so that a large book never stands whole in memory; false when
// the device refuses to take them, or when progress, told the contacts written, returns false. A contact with a
// kept card whose row is as the view says is written as the card stood; one whose row changed gets the card with
// only the lines of the changed fields written anew (added, or taken out when the field was emptied).
bool writeVCards(QIODevice& out, const QList<VCardExport>& contacts, const Progress& progress = {},
                 VCardVersion version = VCardVersion::V40, QList<WrittenCard>* written = nullptr);
// The same cards as one text.
QByteArray writeVCards(const QList<VCardExport>& contacts, VCardVersion version = VCardVersion::V40,
                       QList<WrittenCard>* written = nullptr);

// A group as it is written to a file: a group card (KIND:group in 4.0, X-ADDRESSBOOKSERVER-KIND in 3.0) naming its
// members by their UIDs.
struct VCardGroupExport {
    qint64 groupId = 0;
    QString name;
    QString uid;
    QStringList members; // the UIDs of its contacts
    KeptGroupCard kept;  // empty for a group never imported nor exported
};
struct WrittenGroupCard {
    qsizetype index = 0; // in the groups written
    KeptGroupCard card;
};
// Writes the group cards; a kept card is written as it stood while the group has the name and members of its view,
// otherwise with only its MEMBER lines (and FN and N for a new name) changed. False when the device refuses them.
bool writeGroupCards(QIODevice& out, const QList<VCardGroupExport>& groups, VCardVersion version = VCardVersion::V40,
                     QList<WrittenGroupCard>* written = nullptr);
QByteArray writeGroupCards(const QList<VCardGroupExport>& groups, VCardVersion version = VCardVersion::V40,
                           QList<WrittenGroupCard>* written = nullptr);

} // namespace contacts
