#pragma once

// The help database's topics, read from table "Help" of the read-only help connection. No widgets here; reads
// throw store::StoreError.

#include <QByteArray>
#include <QList>
#include <QString>

class TdatMain;

namespace app {

// The Parent of a top-level topic.
inline constexpr qint64 TopLevelTopic = -1;

struct HelpTopic {
    qint64 id = 0;
    int icon = 0;
    QString name;
    bool hasChildren = false; // some row of "Help" names this topic as its Parent
};

// The topics under a parent (TopLevelTopic for the top level), in the order the help's author wrote the rows.
QList<HelpTopic> loadHelpTopics(TdatMain& data, qint64 parent);
// True when some topic has this Parent.
bool helpTopicHasChildren(TdatMain& data, qint64 id);
// The stored document of a topic; empty when the topic has none or is not there.
QByteArray loadHelpText(TdatMain& data, qint64 id);

} // namespace app
