/*
 * Builds a small modal dialog that asks for a first and a last day, and hands the answer back as a
 * pair of dates. The constructor lays out the controls for an export or an import, choose() runs
 * the dialog, and btnOKClick lets it close as accepted once the days are in order. The purpose is
 * used during construction alone; afterwards the state of chkAllDays decides whether the two dates
 * count.
 */
#include "sfrm_TaskRange.h"

#include "skin/SkMessage.h"
#include "skin/Skin.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace calendar {

TsfrmTaskRange::TsfrmTaskRange(QWidget* parent, Purpose purpose, const QDate& first, const QDate& last)
    : QDialog(parent) {
    const bool exporting = purpose == Purpose::Export;
    skin::fixedDialog(this, "sfrmTaskRange",
                      exporting ? QStringLiteral("Tessaly - Export tasks") : QStringLiteral("Tessaly - Import tasks"),
                      300, 150);
    auto* note = skin::place(new QLabel(exporting ? QStringLiteral("Export the tasks of these days:")
                                                  : QStringLiteral("Import the occurrences of recurring events "
                                                                   "on these days:"),
                                        this),
                             12, 10, 276, 32);
    note->setWordWrap(true);
    editFrom = skin::place(new QDateEdit(first, this), 80, 46, 120, 22);
    editFrom->setObjectName(QStringLiteral("editFrom"));
    editFrom->setCalendarPopup(true);
    skin::fieldCaption(this, QStringLiteral("&From:"), 12, 43, editFrom, 62);
    editTo = skin::place(new QDateEdit(last, this), 80, 74, 120, 22);
    editTo->setObjectName(QStringLiteral("editTo"));
    editTo->setCalendarPopup(true);
    skin::fieldCaption(this, QStringLiteral("&To:"), 12, 71, editTo, 62);
    chkAllDays = skin::place(new QCheckBox(QStringLiteral("&All days"), this), 208, 46, 84, 22);
    chkAllDays->setObjectName(QStringLiteral("chkAllDays"));
    // The box is made for an import too but hidden there, so it stays unticked and the other
    // methods can read it without asking for the purpose.
    chkAllDays->setVisible(exporting);
    connect(chkAllDays, &QCheckBox::toggled, this, &TsfrmTaskRange::chkAllDaysClick);

    btnOK = skin::place(new QPushButton(QStringLiteral("&OK"), this), 128, 114, 75, 25);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = skin::place(new QPushButton(QStringLiteral("&Cancel"), this), 213, 114, 75, 25);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TsfrmTaskRange::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(editFrom, editTo);
    setTabOrder(editTo, chkAllDays);
    setTabOrder(chkAllDays, btnOK);
    setTabOrder(btnOK, btnCancel);
}

void TsfrmTaskRange::chkAllDaysClick() {
    // The dates are disabled, not cleared, so unticking the box brings back the days chosen
    // before.
    editFrom->setEnabled(!chkAllDays->isChecked());
    editTo->setEnabled(!chkAllDays->isChecked());
}

void TsfrmTaskRange::btnOKClick() {
    // Equal days pass and give a range of one day. With the box ticked the order of the disabled
    // dates does not matter.
    if (!chkAllDays->isChecked() && editTo->date() < editFrom->date()) {
        skin::skMessage.MessageDlg(QStringLiteral("The last day comes before the first."),
                                   skin::MessageKind::Information, skin::MessageButtons::Ok);
        // The dialog stays open with the cursor in the later day, ready to be corrected.
        editTo->setFocus();
        return;
    }
    accept();
}

std::optional<std::pair<QDate, QDate>> TsfrmTaskRange::choose() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Two default-made dates are invalid, which is how the caller tells "all days" from a real
    // range.
    if (chkAllDays->isChecked())
        return std::make_pair(QDate(), QDate());
    return std::make_pair(editFrom->date(), editTo->date());
}

} // namespace calendar
