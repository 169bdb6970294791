#pragma once

// The dialogs the contacts page and the contact editor open on other parts of the contact book: the group manager,
// the relationship editor and the relationship network. Each is reached through here, so that the windows that
// open them do not depend on them, and tests can put their own in their place.

#include "PersonRecord.h"

#include <functional>

class QWidget;

namespace contacts {

// Opens the group manager modally on the group of that Id (AllPersons for none) and returns when it is closed.
using GroupManagerOpener = std::function<void(QWidget* parent, qint64 groupId)>;
// Lets the user change one relationship slot in place; returns when the editor is closed.
using RelationEditorOpener = std::function<void(QWidget* parent, Relation& relation)>;
// Shows the relationship network around the contact of that Id modally.
using NetworkOpener = std::function<void(QWidget* parent, qint64 personId)>;

void setGroupManagerOpener(GroupManagerOpener opener);
void setRelationEditorOpener(RelationEditorOpener opener);
void setNetworkOpener(NetworkOpener opener);

// Each opens the program's own dialog unless another has been set.
void openGroupManager(QWidget* parent, qint64 groupId);
void editRelation(QWidget* parent, Relation& relation);
void showNetwork(QWidget* parent, qint64 personId);

} // namespace contacts
