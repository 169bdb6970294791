#pragma once

// The contact book's commands on vCard files, as the page runs them: the file dialog, the question about missing
// groups, a progress bar that keeps the window answering during a long import, and the messages at the end.

#include <QtGlobal>

class QWidget;

namespace contacts {

// Asks for a file and imports its contacts; the page follows PersonStore::contactsChanged.
void importContactsCommand(QWidget* parent);
// Asks for a file and exports the contacts of the group (every contact for AllPersons).
void exportContactsCommand(QWidget* parent, qint64 groupId);

} // namespace contacts
