#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of the account whose database file the user wants to share: a file another account names is
// that account's data, and only who knows its password may point an account of their own at it.
class TsfrmDatabasePassword : public QDialog {
    Q_OBJECT
public:
    TsfrmDatabasePassword(QWidget* parent, const QString& fileName);

    // Shows the question modally; the typed password, or nothing when the user cancels.
    static std::optional<QString> ask(QWidget* parent, const QString& fileName);

private:
    QLabel* lblQuestion;
    QLineEdit* editPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
