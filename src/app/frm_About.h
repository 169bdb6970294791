#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The about dialog: the version and the links to our support e-mail, web site and forum.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    void btnOkClick();

private:
    void FormCreate();

    QLabel* imgAbout;
    QLabel* constVersion;
    QLabel* linkEmail;
    QLabel* linkWebsite;
    QLabel* linkForum;
    QFrame* bvlSeparator;
    QLabel* constlegal;
    QPushButton* btnOk;
};
