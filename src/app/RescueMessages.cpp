#include "RescueMessages.h"

#include "DatabaseRescue.h"

#include "skin/SkMessage.h"
#include "store/Data.h"

using namespace skin;

// Asks, replaces and reports in that order, with RescuedDatabase carrying what happened from the
// replacement to the messages.
bool MakeNewDatabaseInPlaceOfDamaged(TdatMain& data, const QString& fileName, bool damaged) {
    const bool recover =
        damaged && skMessage.MessageDlg(QStringLiteral("Do you want to save into the new database the rows that can "
                                                       "still be read from the damaged one?"),
                                        MessageKind::Confirmation, MessageButtons::YesNo) == MessageResult::Yes;
    RescuedDatabase rescued;
    const bool created = runReported([&] { replaceDamagedDatabase(data, fileName, damaged, recover, rescued); });
    // Shown even when the creation failed, since the damaged file may by then already lie under
    // its new name.
    if (!rescued.kept.isEmpty())
        skMessage.MessageDlg(QStringLiteral("The damaged database has been kept as \"%1\".").arg(rescued.kept),
                             MessageKind::Information, MessageButtons::Ok);
    // Needs created as well, because recovered is set before the new database is written.
    if (created && rescued.recovered)
        skMessage.MessageDlg(savedRowsText(rescued), MessageKind::Information, MessageButtons::Ok);
    return created;
}
