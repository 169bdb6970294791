#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The account dialog: the first account, or a new one from the login dialog.
class TfrmAccount : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAccount(QWidget* parent = nullptr);

    void btnOkClick();
    void btnCancelClick();
    bool ValidateAccount();
    void CreateAccount();
    // The file name as typed, with a bare or relative name placed in the program folder.
    QString resolvedFileName() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    bool FormKeyDown(QKeyEvent* event);
    void endRefused();

    QTabWidget* pgAccount;
    QLineEdit* editFullName;
    QSpinBox* editMonth;
    QSpinBox* editDay;
    QSpinBox* editYear;
    QLineEdit* editFileName;
    QLineEdit* editPassword;
    QLineEdit* editConfirm;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    bool closing_ = false;
};
