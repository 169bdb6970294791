#pragma once

// The data module: the three database connections, the table objects and shared queries, and the fields of the
// logged-in account. One instance lives from start to end of the
// program; it is reached through datMain.

#include "AccountsFile.h"
#include "DatabaseCheck.h"
#include "Errors.h"
#include "Table.h"

#include <QDate>
#include <QString>

#include <functional>

struct WorkingCopyOfTable {
    store::Table* table;
    QString tableName;
    QString copyName;
};

class TdatMain {
public:
    TdatMain();
    ~TdatMain();
    TdatMain(const TdatMain&) = delete;
    TdatMain& operator=(const TdatMain&) = delete;

    store::Connection dbUsers{QStringLiteral("UsersDb")};
    store::Connection dbMain{QStringLiteral("dbPIM")};
    store::Connection dbHelp{QStringLiteral("HelpDb")};

    store::Table tbUsers;
    store::Table tbTaskClass;
    store::Table tbTask;
    store::Table tbPersonClass;
    store::Table tbPerson;
    store::Table tbNote;
    store::Table tbHelp;
    store::Query queryTask{dbMain};
    store::Query queryPerson{dbMain};

    // The row of "Users" the login found or the account dialog added: the settings page writes back to this row
    // only, whatever other rows name the same file. 0 while nobody is logged in.
    qint64 CurrentId = 0;
    QString CurrentFullname;
    QDate CurrentBirthday;
    QString CurrentFilename;
    bool LoggedIn = false;

    static QString accountsPath();    // "Users.dat" in the program folder
    static QString defaultDatabase(); // "Default.dat" in the program folder
    static QString settingsPath();    // "Setting.dat" in the program folder
    // True for a file the program keeps for itself ("Users.dat", "Setting.dat" and their journals), which may not
    // serve as an account's database; links and relative names are followed.
    static bool isProgramFile(const QString& path);

    using AccountsFile = store::AccountsFile;

    void ClearCurrentAccount();
    // Opens "Users.dat". A damaged file is kept under a new name and the user is told; the first account is then to
    // be made. A file that cannot be opened now (locked, no permission) is not damaged: it is left as it is.
    AccountsFile OpenAccounts();
    void AddAccount(const QString& fullName, const QString& fileName, const QDate& birthday,
                    const QString& passwordHash);
    // The rows a new personal database starts with, written through the table objects inside the transaction that
    // creates the file.
    using SeedRows = std::function<void(TdatMain&)>;
    // Writes a new personal database with its seed rows, replacing any file of that name, and connects dbMain to it.
    // The new file is built under a unique name of its own beside the target and moved over it only when complete.
    // Callers that must not lose the old file keep it aside first (store::keepFileAside).
    void CreateUserDatabase(const QString& fileName, const SeedRows& seed);
    // Connects dbMain to an existing personal database and makes its lookup indexes.
    void ConnectUserDatabase(const QString& fileName);
    // The check before a file is opened: store::checkDatabase to the depth of the structure (the header, schema, tables
    // and fields, at a cost that does not grow with the file), true when it finds the file usable. Callers that must
    // tell a damaged file from one that cannot be read now ask checkDatabase itself; the engine's check of every page
    // (CheckDepth::Whole) belongs where damage is suspected.
    bool CheckDatabaseFile(const QString& fileName, store::DatabaseRole role) const;

    void BeginWorkingCopy(store::Table& table, const QString& tableName, const QString& copyName);
    void CommitWorkingCopy(store::Table& table, const QString& tableName, const QString& copyName);
    void DiscardWorkingCopy(store::Table& table, const QString& tableName, const QString& copyName);
    // Commits several copies of one connection together, as one transaction, in the order given.
    void CommitWorkingCopies(const QList<WorkingCopyOfTable>& copies);
    // True when the personal database holds a copy of that name, for example one left by a crash.
    bool HasWorkingCopy(const QString& copyName);
    // True when a copy left by a run that ended without settling it holds changed rows.
    bool WorkingCopyHoldsChanges(const QString& copyName);
    // Points the table at a copy left over by an earlier run, keeping its changes as unsaved ones.
    void ResumeWorkingCopy(store::Table& table, const QString& copyName);

    // The one way errors of the store and the file system reach the user: their own text, through the error sink
    // that the application installs (an error box).
    void ShowError(const QString& text) const { store::reportError(text); }

    // The file "Users.dat" was damaged and kept under this name by the last OpenAccounts; empty otherwise.
    const QString& damagedAccountsCopy() const { return damagedAccountsCopy_; }

private:
    QString damagedAccountsCopy_;
};

// The program's one data module; set while a TdatMain exists.
extern TdatMain* datMain;

namespace store {
// Tables and triggers of a layer above the store (the sync's journal), made by ConnectUserDatabase whenever a personal
// database is opened, after the store's own. The layer adds its maker once at start; the store knows nothing of it.
void addDatabaseSchema(std::function<void(SqlDatabase&)> make);
} // namespace store

// Runs a step that touches the store or the file system; a failure is shown in the error box and reported
// as false, so the calling window stays open and the program goes on. An error the user hears of another way (the
// damage of the personal database, which the main window explains) is not shown again in the engine's words.
template <typename Step> bool runReported(Step&& step) {
    try {
        step();
        return true;
    } catch (const store::StoreError& error) {
        if (!error.told())
            store::reportError(error.text());
        return false;
    }
}
