/*
 * Reads the help tree from the help database piece by piece: the children of one parent, whether a
 * topic has any, and the text of a single topic, so a caller can fetch each level and text when it
 * is needed.
 */
#include "HelpTopics.h"

#include "store/Data.h"

namespace app {

// The Exists subquery marks in the same query which rows have children of their own.
QList<HelpTopic> loadHelpTopics(TdatMain& data, qint64 parent) {
    // Table order is the order the help's author wrote the rows in.
    const QList<store::QueryRow> rows =
        store::Query(data.dbHelp)
            .run(QStringLiteral(
                     "Select Id, Icon, Name, Exists (Select 1 From Help As Child Where Child.Parent = Help.Id) "
                     "As Branch From Help Where Parent = :Parent Order By rowid"),
                 {{QStringLiteral(":Parent"), parent}});
    QList<HelpTopic> topics;
    topics.reserve(rows.size());
    for (const store::QueryRow& row : rows)
        topics.append({row[QStringLiteral("Id")].toLongLong(), row[QStringLiteral("Icon")].toInt(),
                       row[QStringLiteral("Name")].toString(), row[QStringLiteral("Branch")].toInt() != 0});
    return topics;
}

bool helpTopicHasChildren(TdatMain& data, qint64 id) {
    // Limit 1 ends the search at the first child.
    return !store::Query(data.dbHelp)
                .run(QStringLiteral("Select 1 From Help Where Parent = :Id Limit 1"), {{QStringLiteral(":Id"), id}})
                .isEmpty();
}

QByteArray loadHelpText(TdatMain& data, qint64 id) {
    const QList<store::QueryRow> rows =
        store::Query(data.dbHelp)
            .run(QStringLiteral("Select Text From Help Where Id = :Id Order By rowid Limit 1"),
                 {{QStringLiteral(":Id"), id}});
    if (rows.isEmpty())
        return {};
    const QVariant text = rows.first()[QStringLiteral("Text")];
    // A value that is not a blob, NULL included, gives an empty array, just as an unknown Id does,
    // so callers cannot tell these cases apart.
    return text.typeId() == QMetaType::QByteArray ? text.toByteArray() : QByteArray();
}

} // namespace app
