/*
 * Fills a new personal database in fixed order: calendar, then contacts, then notebook.
 */
#include "Seed.h"

#include "calendar/TaskStore.h"
#include "contacts/PersonStore.h"
#include "notebook/NoteStore.h"
#include "store/Data.h"

void seedPersonalDatabase(TdatMain& data) {
    calendar::seedCalendar(data);
    contacts::seedContacts(data);
    notebook::seedNotebook(data);
}
