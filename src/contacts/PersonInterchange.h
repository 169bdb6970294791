#pragma once

// Contacts in and out of vCard files: the database side of VCard. An import is one transaction, so a file is taken
// in whole or not at all; a contact imported or exported before is found again by its UID and updated instead of
// doubled. No widgets here.

#include "VCard.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TdatMain;

namespace contacts {

struct ContactImport {
    int added = 0;
    int updated = 0;
    QList<VCardSkip> skipped;
    QStringList groupsCreated;
    bool cancelled = false; // nothing was written
};

inline constexpr qint64 MaxVcfFileBytes = 1024LL * 1024 * 1024;

// A file opened for an import (read it with readVCards); no file and an error naming it when it cannot be read or
// is too large.
struct VcfFile {
    std::unique_ptr<QFile> file;
    QString error;
};
VcfFile openVcfFile(const QString& path);
// Writes the contacts into a file, whole or not at all; the error names the file, empty when it was written. When
// progress returns false, nothing is written and there is no error.
QString saveVcfFile(const QString& path, const QList<VCardExport>& contacts, const Progress& progress = {});

// The names the contacts' CATEGORIES give that no group has (any letter case), each once, in the order of the file.
QStringList missingGroups(TdatMain& data, const VCardReading& reading);

// Writes what a file read brought. A contact goes to the first group its CATEGORIES name; missing groups are made
// first when createGroups is set, otherwise such a contact goes without a group (a contact updated keeps its group).
// Errors of the store come as store::StoreError, with nothing written. Announces the change through
// PersonStore::contactsChanged.
ContactImport importContacts(TdatMain& data, const VCardReading& reading, bool createGroups,
                             const Progress& progress = {});

// The contacts of a group (every contact for AllPersons) with their photos and UIDs; a contact that has no UID yet
// gets one, kept for the next export. Progress is told the contacts read; when it returns false, the reading stops
// there.
QList<VCardExport> contactsForExport(TdatMain& data, qint64 groupId, const Progress& progress = {});

// The summary shown at the end of an import: added, updated, skipped and why, the groups made.
QString contactImportSummary(const QString& fileName, const ContactImport& result);

} // namespace contacts
