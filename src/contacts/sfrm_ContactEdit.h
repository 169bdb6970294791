#pragma once

// The contact editor: a contact created or changed as a whole on five tabs. The contacts page creates it for one
// call of AddContact or EditContact and destroys it after that returns.

#include "PersonRecord.h"

#include "skin/FormDialog.h"

#include <QString>

#include <array>

class TsfrmContactEdit : public skin::FormDialog {
    Q_OBJECT
public:
    // groupOrder: the order in which the contacts page lists the groups ("Sort" or "Name").
    explicit TsfrmContactEdit(QWidget* parent, const QString& groupOrder = QStringLiteral("Sort"));

    // Each shows the dialog modally and returns the Id of the contact saved last, or -1 when nothing was saved.
    qint64 AddContact(qint64 groupId);
    qint64 EditContact(qint64 personId);

    void FillGroupAndIconLists(qint64 groupId, int icon);
    bool ValidateContact();
    void SaveContact();
    void SaveSimilar();
    void ShowRelationSlot(qint64 id, const QString& text, int n);

    qint64 EditId = -1;
    qint64 ResultId = -1;
    std::array<contacts::Relation, contacts::RelationCount> Relations;

protected:
    bool FormKeyPress(QKeyEvent* event) override;
    void FormClose() override;
};
