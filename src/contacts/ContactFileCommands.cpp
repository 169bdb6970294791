/*
 * Carries a contact import or export from the file chooser to the closing message. Import opens
 * the chosen file, reads it into the contact book under a progress window and asks about unknown
 * groups on the way. Export collects the contacts, writes them to the file, then records the
 * written cards in the book. Both work on the shared datMain store and stop without a summary when
 * the user cancels or a step fails.
 */
#include "ContactFileCommands.h"

#include "PersonInterchange.h"

#include "skin/Choosers.h"
#include "skin/ImportProgress.h"
#include "skin/SkMessage.h"
#include "store/Data.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace contacts {

namespace {

const QString FileFilter = QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)");
// Some peers (servers that read cards again before they keep them) empty the data URI of a 4.0 photo; 3.0 keeps it.
const QString Version30Filter = QStringLiteral("vCard 3.0 (*.vcf)");
// Built from Version30Filter, which must stay defined above it: constants in one source file are
// initialised in order of definition. The export also compares the chosen filter with that same
// text.
const QString ExportFilter = QStringLiteral("vCard files (*.vcf *.vcard);;%1;;All files (*)").arg(Version30Filter);

void tell(const QString& text, skin::MessageKind kind) {
    skin::skMessage.MessageDlg(text, kind, skin::MessageButtons::Ok);
}

// Yes makes the groups, No leaves those contacts without a group, Cancel stops the import.
std::optional<bool> askToCreateGroups(const QStringList& missing) {
    // With no missing groups there is nothing to create, so the import goes on without a question.
    if (missing.isEmpty())
        return false;
    constexpr int Shown = 10;
    QString names = missing.mid(0, Shown).join(QStringLiteral(", "));
    // With 13 missing groups the text lists the first 10 and ends in "and 3 more"; with exactly 10
    // nothing is added.
    if (missing.size() > Shown)
        names += QStringLiteral(" and %1 more").arg(missing.size() - Shown);
    const skin::MessageResult answer = skin::skMessage.MessageDlg(
        QStringLiteral("The file names groups that the contact book does not have: %1.\n"
                       "Do you want to create them? With No, those contacts are put in no group.")
            .arg(names),
        skin::MessageKind::Confirmation, skin::MessageButtons::YesNoCancel);
    // An empty optional means cancel and must stay distinct from false, which continues the import
    // without those groups.
    if (answer == skin::MessageResult::Cancel)
        return std::nullopt;
    return answer == skin::MessageResult::Yes;
}

} // namespace

void importContactsCommand(QWidget* parent) {
    const QString path =
        skin::chooseOpenFile(parent, QStringLiteral("Tessaly - Import contacts"), QDir::homePath(), FileFilter);
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    const VcfFile file = openVcfFile(path);
    if (!file.error.isEmpty()) {
        tell(file.error, skin::MessageKind::Error);
        return;
    }
    skin::ImportProgress progress(parent, QStringLiteral("Importing contacts..."),
                                  QStringLiteral("Tessaly - Import contacts"));
    VcfImport imported;
    if (!runReported(
            [&] { imported = importVcfFile(*datMain, *file.file, name, progress.step(0, 1000), askToCreateGroups); }))
        return;
    progress.close();
    // Tested before the error and the summary, so a cancelled import ends without either message.
    if (imported.reading.cancelled || imported.result.cancelled)
        return;
    if (!imported.reading.error.isEmpty()) {
        tell(imported.reading.error + QStringLiteral("\nNothing was imported."), skin::MessageKind::Error);
        return;
    }
    tell(contactImportSummary(name, imported.result), skin::MessageKind::Information);
}

void exportContactsCommand(QWidget* parent, qint64 groupId) {
    QString chosenFilter;
    QString path =
        skin::chooseSaveFile(parent, QStringLiteral("Tessaly - Export contacts"),
                             QDir::home().filePath(QStringLiteral("contacts.vcf")), ExportFilter, &chosenFilter);
    // Only an exact match with the 3.0 filter text selects 3.0; the other filters give 4.0.
    const VCardVersion version = chosenFilter == Version30Filter ? VCardVersion::V30 : VCardVersion::V40;
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vcf");
    skin::ImportProgress progress(parent, QStringLiteral("Exporting contacts..."),
                                  QStringLiteral("Tessaly - Export contacts"));
    bool cancelled = false;
    // Wraps a progress step so that a refusal is remembered: once step returns false, cancelled
    // stays true and step is not called again. Both export phases share the flag, which must
    // outlive the returned callbacks because they hold it by reference.
    const auto watched = [&cancelled](const Progress& step) -> Progress {
        return [&cancelled, step](qint64 done, qint64 total) {
            cancelled = cancelled || !step(done, total);
            return !cancelled;
        };
    };
    VcfExport book;
    if (!runReported([&] { book = exportOf(*datMain, groupId, watched(progress.step(0, 500))); }) || cancelled)
        return;
    WrittenCards written;
    // Writing takes the second half of the bar, 500 to 1000, after collecting used 0 to 500.
    const QString error = saveVcfFile(path, book, watched(progress.step(500, 1000)), version, &written);
    progress.close();
    if (cancelled)
        return;
    if (!error.isEmpty()) {
        tell(error, skin::MessageKind::Error);
        return;
    }
    // Runs only after a save without error or cancel, so the book never records cards from a
    // failed export.
    if (!runReported([&] { keepWrittenCards(*datMain, book, written); }))
        return;
    tell(QStringLiteral("%1 contacts were exported to \"%2\".")
             .arg(book.contacts.size())
             .arg(QFileInfo(path).fileName()),
         skin::MessageKind::Information);
}

} // namespace contacts
