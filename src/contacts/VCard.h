#pragma once

// Contacts in vCard files: versions 2.1, 3.0 and 4.0 are read, 4.0 (RFC 6350) is written. No widgets and no store
// here: a file is read into the contacts it brings, each with the identity (UID) it is kept under, and contacts are
// written into a file; PersonInterchange puts them into the database and takes them out.
//
// The reader unfolds lines, decodes quoted-printable values of 2.1 and the character set a property names (UTF-8
// when it names none), and takes photos inline, in base64 or as a data URI, scaled as the contact editor scales
// them. Errors come as values naming the file and the entry.
//
// The reading of one card is in VCardReader.cpp, the reading of a file a part at a time, its cards on every core, in
// VCardPartReader.cpp, and the writer in VCardWriter.cpp.

#include "PersonRecord.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace contacts {

// Reports the work done so far out of the whole; returns false when the user cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// A photo larger than this, decoded, is refused and its contact left out.
inline constexpr qint64 MaxVCardPhotoBytes = 10LL * 1024 * 1024;

struct VCardContact {
    QString uid;
    PersonRecord person; // classId AllPersons; the import decides the group
    QStringList categories;
    bool hasIcon = false; // the file gave the contact's icon, which other programs do not know
    QString entry;        // how messages name the entry: its number in the file and its name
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
// meanwhile); the contacts stay in the reading too. A reading that ends in an error or a cancel may have told some.
using CardsRead = std::function<void(const VCardContact* contacts, qsizetype count)>;
VCardReading readVCards(QIODevice& device, const QString& fileName, const Progress& progress = {},
                        qsizetype partBytes = VCardPartBytes, const CardsRead& cardsRead = {});

// A contact as it is written to a file.
struct VCardExport {
    PersonRecord person;
    QString uid;
    QString groupName; // empty for a contact without a group
};
// Writes the cards into a device a batch at a time, so that a large book never stands whole in memory; false when
// the device refuses to take them, or when progress, told the contacts written, returns false.
bool writeVCards(QIODevice& out, const QList<VCardExport>& contacts, const Progress& progress = {});
// The same cards as one text.
QByteArray writeVCards(const QList<VCardExport>& contacts);

} // namespace contacts
