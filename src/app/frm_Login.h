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
    bool databaseUnavailable_ = false; // set by VerifyLogin when the account's file cannot be opened now
};
