/*
 * Keeps one replaceable callback for each dialog and runs it when the dialog is asked for. While a
 * callback is empty, the matching function builds the program's own dialog on the stack, so that
 * dialog is gone once the call returns. Setting an empty callback brings the program's own dialog
 * back.
 */
#include "DialogOpeners.h"

#include "sfrm_ContactGroup.h"
#include "sfrm_RelationEdit.h"
#include "sfrm_RelationshipNetwork.h"

namespace contacts {

namespace {

// Being local to the function, the callback is made at first use, so a setter may run during
// static initialisation too.
GroupManagerOpener& groupManager() {
    static GroupManagerOpener opener;
    return opener;
}

RelationEditorOpener& relationEditor() {
    static RelationEditorOpener opener;
    return opener;
}

NetworkOpener& network() {
    static NetworkOpener opener;
    return opener;
}

} // namespace

void setGroupManagerOpener(GroupManagerOpener opener) {
    groupManager() = std::move(opener);
}

void setRelationEditorOpener(RelationEditorOpener opener) {
    relationEditor() = std::move(opener);
}

void setNetworkOpener(NetworkOpener opener) {
    network() = std::move(opener);
}

void openGroupManager(QWidget* parent, qint64 groupId) {
    if (groupManager()) {
        groupManager()(parent, groupId);
        return;
    }
    TsfrmContactGroup dialog(parent);
    dialog.OpenGroupManager(groupId);
}

void editRelation(QWidget* parent, Relation& relation) {
    if (relationEditor()) {
        relationEditor()(parent, relation);
        return;
    }
    TsfrmRelationEdit dialog(parent);
    dialog.EditRelation(relation);
}

void showNetwork(QWidget* parent, qint64 personId) {
    if (network()) {
        network()(parent, personId);
        return;
    }
    TsfrmRelationshipNetwork dialog(parent);
    dialog.ShowNetwork(personId);
}

} // namespace contacts
