/*
 * Shows a picture with a label of 108 dashes laid over it, clipped to 7 pixels at first. Progress
 * is made visible by widening that label, which uncovers more dashes while its text stays the
 * same.
 */
#include "frm_Splash.h"

#include "skin/Artwork.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Tessaly - Loading..."));
    setFixedSize(424, 222);
    setCursor(Qt::WaitCursor);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgSplash"));
    picture->setGeometry(rect());
    picture->setPixmap(skin::splashPicture());
    picture->setAccessibleName(QStringLiteral("Tessaly"));

    lblProgress = new QLabel(QString(108, QLatin1Char('-')), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAttribute(Qt::WA_TranslucentBackground);
    lblProgress->setStyleSheet(QStringLiteral("color: #1E5A0A; background: transparent; font-weight: bold;"));
    lblProgress->setGeometry(98, 168, 7, 13);
    lblProgress->setAccessibleName(QStringLiteral("Loading"));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::AdvanceSplash(int n) {
    setAttribute(Qt::WA_PaintOnScreen, false);
    // A step is a full 5 pixels even when less is left: n = 12 takes three passes and adds 15.
    // Zero or a negative n adds nothing.
    while (n > 0) {
        lblProgress->resize(lblProgress->width() + 5, lblProgress->height());
        // Lets the wider label paint while the caller keeps the thread busy; other waiting events
        // are handled here too.
        QApplication::processEvents();
        n -= 5;
    }
}

int TfrmSplash::progressWidth() const {
    return lblProgress->width();
}
