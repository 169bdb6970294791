#pragma once

// The contact editor: a contact created or changed as a whole on five tabs. The contacts page creates it for one
// call of AddContact or EditContact and destroys it after that returns. Its controls are reached by their names
// ("editName", "cbGroup", "btnRel1" to "btnRel4", "btnAddNew", "btnSave", "btnCancel", ...).

#include "PersonRecord.h"

#include "skin/FormDialog.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace skin {
class PageControl;
}

class TsfrmContactEdit : public skin::FormDialog {
    Q_OBJECT
public:
    // groupOrder: the order in which the contacts page lists the groups ("Sort" or "Name").
    explicit TsfrmContactEdit(QWidget* parent, const QString& groupOrder = QStringLiteral("Sort"));

    // Each shows the dialog modally and returns the Id of the contact saved last, or -1 when nothing was saved.
    // EditContact shows nothing and returns -1 when no contact has that Id.
    qint64 AddContact(qint64 groupId);
    qint64 EditContact(qint64 personId);

    // The filling steps of AddContact and EditContact without the modal loop. PrepareEditContact is false when no
    // contact has that Id (or the store failed); the dialog is then left as it was.
    void PrepareAddContact(qint64 groupId);
    bool PrepareEditContact(qint64 personId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FillGroupAndIconLists(qint64 groupId, int icon);
    bool ValidateContact();
    // Each is false when the store failed; the error has been shown and nothing in the dialog has changed.
    bool SaveContact();
    bool SaveSimilar();
    // Shows slot n (1 to 4) of the relation page and keeps its values in Relations; another n changes nothing.
    void ShowRelationSlot(qint64 id, const QString& text, int n);

    void btnAddNewClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnAddPhotoClick();
    void btnClearPhotoClick();
    void btnRelClick(int n);
    void chkBirthdayClick();

    void FormCreate();
    void createGeneralTab(QWidget* sheet);
    void createPersonalTab(QWidget* sheet);
    void createBusinessTab(QWidget* sheet);
    void createRelationTab(QWidget* sheet);
    void createMemoTab(QWidget* sheet);
    bool FormKeyPress(QKeyEvent* event) override;
    void FormClose() override;

    void clearContact();
    void showContact(const contacts::PersonRecord& person);
    void setBirthday(const QDate& birthday);
    void setPhoto(const QByteArray& bytes);
    contacts::PersonRecord contactFromControls() const;
    void focusField(QWidget* field);

    qint64 EditId = -1;   // the stored contact that a save changes, or -1 for a new one
    qint64 ResultId = -1; // the contact saved last, or -1
    // Slot n of the relation page is Relations[n - 1].
    std::array<contacts::Relation, contacts::RelationCount> Relations;

    QString groupOrder_;
    // The contact as loaded, so that a save keeps the fields the editor has no control for.
    std::optional<contacts::PersonRecord> loaded_;
    QByteArray photo_; // the photo that a save stores: what imgPhoto shows

    skin::PageControl* pgContactEditor = nullptr;
    QLabel* imgPhoto = nullptr;
    QWidget* palPhoto = nullptr;
    QPushButton* btnAddPhoto = nullptr;
    QPushButton* btnClearPhoto = nullptr;
    QLineEdit* editName = nullptr;
    QLineEdit* editTitle = nullptr;
    QLineEdit* editCompany = nullptr;
    QComboBox* cbGroup = nullptr;
    QComboBox* cbIcon = nullptr;
    QSpinBox* editMonth = nullptr;
    QSpinBox* editDay = nullptr;
    QSpinBox* editYear = nullptr;
    QCheckBox* chkBirthday = nullptr;
    QComboBox* cbGendar = nullptr;
    // The private and business edits with the Person field each shows, in tab order.
    std::array<QLineEdit*, 11> personEdits{};
    std::array<QLineEdit*, 11> businessEdits{};
    std::array<QPushButton*, contacts::RelationCount> btnRel{};
    std::array<QLabel*, contacts::RelationCount> txtRel{};
    QWidget* palPhoto2 = nullptr;
    QLabel* imgPhoto2 = nullptr;
    QPlainTextEdit* editMemo = nullptr;
    QPushButton* btnAddNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
};
