#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QLabel;

// The login dialog: full name and password, five attempts, and the way to a new account.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    int failedAttempts() const { return failedAttempts_; }
    // Runs the dialog modally until it ends as accepted or refused; hiding it for the account dialog does not end it.
    int exec() override;

    void btnOkClick();
    void btnCreateClick();
    void btnCancelClick();
    bool VerifyLogin();
    bool DatabaseFileUsable(const QString& fileName) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();

    QTabWidget* pgLogin;
    QLabel* imgLogin;
    QLineEdit* editFullname;
    QLineEdit* editPassword;
    QPushButton* btnCreate;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    int failedAttempts_ = 0;
    // Set by VerifyLogin when the user has been told why the login cannot go on now (the accounts file or the
    // account's database cannot be read, no new database could be made): that is no wrong password.
    bool databaseUnavailable_ = false;
};
