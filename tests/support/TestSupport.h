#pragma once

// Checks of a window that hold for every window, and made-up files.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QTabWidget;
class QWidget;

namespace testsupport {

// The controls below root that are shown, enabled and reached by the Tab key, yet have no name a screen reader can
// say (as the accessibility interface reports it), each as "objectName (class)"; reached counts those looked at.
QStringList namelessControls(QWidget* root, int& reached);
// Verifies that the Tab key reaches at least atLeast controls of a shown window, each with a name; a failure lists
// those without. Pages: the window's page control, whose pages are each looked at, or null.
void verifyEveryControlNamed(QWidget* root, int atLeast, QTabWidget* pages = nullptr);

// Verifies that the birthday's month and day boxes and its year box below root (the account dialog's, the settings
// page's) have their fixed sizes and show every number of their range whole beside their arrows.
void verifyBirthdayBoxesShowTheirNumbersWhole(QWidget* root);

// A PNG file that claims a size and holds no pixels: its signature, its header chunk, which is all a reader needs
// to tell the size, an empty data chunk and the end.
QByteArray pngHeaderClaiming(quint32 width, quint32 height);

} // namespace testsupport
