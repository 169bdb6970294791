/*
 * Builds a small fixed dialog with one masked field and runs it modally from a static function
 * that hands the typed text back. Nothing here compares that text with the account's password;
 * that is left to the caller.
 */
#include "sfrm_DatabasePassword.h"

#include "skin/Skin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace skin;

TsfrmDatabasePassword::TsfrmDatabasePassword(QWidget* parent, const QString& fileName) : QDialog(parent) {
    fixedDialog(this, "sfrmDatabasePassword", QStringLiteral("Tessaly - Database password"), 361, 169);
    QWidget* palPassword = panel(this, "palPassword", 16, 16, 329, 97);
    lblQuestion = place(new QLabel(palPassword), 8, 8, 313, 48);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    showText(lblQuestion, QStringLiteral("The database \"%1\" belongs to another account.\nType the password of that "
                                         "account to use it for yours too:")
                              .arg(fileName));
    editPassword = textBox(palPassword, "editPassword", 64, 72, 64, 201);
    editPassword->setEchoMode(QLineEdit::Password);
    fieldCaption(palPassword, QStringLiteral("Password:"), 8, 64, editPassword);

    btnOk = commandButton(this, "btnOk", QStringLiteral("&OK"), QStringLiteral("Use this database"), 184, 128);
    btnCancel =
        commandButton(this, "btnCancel", QStringLiteral("&Cancel"), QStringLiteral("Keep your database"), 270, 128);
    // Enter in the password field presses OK, since a line edit passes that key on to the dialog.
    btnOk->setDefault(true);
    setTabOrder(editPassword, btnOk);
    setTabOrder(btnOk, btnCancel);
    editPassword->setFocus();

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> TsfrmDatabasePassword::ask(QWidget* parent, const QString& fileName) {
    TsfrmDatabasePassword dialog(parent, fileName);
    // Esc also ends in reject(), so it counts as Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK with nothing typed returns an empty string, not nullopt, so callers must tell the two
    // apart. The text is copied out before the dialog is destroyed.
    return dialog.editPassword->text();
}
