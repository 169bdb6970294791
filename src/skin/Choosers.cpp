/*
 * Stands between the program's windows and Qt's colour and file dialogs, answering from queues
 * while these hold something. Both file functions go through takeFileName, which either takes a
 * queued name or runs the dialog handed to it. The queues are static and shared by the whole
 * process; the setters replace them and each answer leaves from the front.
 */
#include "Choosers.h"

#include <QColorDialog>
#include <QFileDialog>

namespace skin {

namespace {

QList<QColor>& nextColors() {
    static QList<QColor> queued;
    return queued;
}

QStringList& nextFileNames() {
    static QStringList queued;
    return queued;
}

QStringList& nextFilters() {
    static QStringList queued;
    return queued;
}

// The dialog comes in as a function, so it opens only when no file name is queued.
QString takeFileName(const std::function<QString()>& dialog, QString* selectedFilter) {
    if (nextFileNames().isEmpty())
        return dialog();
    if (selectedFilter != nullptr)
        *selectedFilter = nextFilters().isEmpty() ? QString() : nextFilters().takeFirst();
    return nextFileNames().takeFirst();
}

} // namespace

QColor chooseColor(const QColor& initial, QWidget* parent) {
    if (!nextColors().isEmpty())
        return nextColors().takeFirst();
    return QColorDialog::getColor(initial, parent, QString());
}

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QString* selectedFilter) {
    return takeFileName([&] { return QFileDialog::getOpenFileName(parent, caption, folder, filter, selectedFilter); },
                        selectedFilter);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QString* selectedFilter) {
    return takeFileName([&] { return QFileDialog::getSaveFileName(parent, caption, folder, filter, selectedFilter); },
                        selectedFilter);
}

void setNextColors(const QList<QColor>& colors) {
    nextColors() = colors;
}

void setNextFileNames(const QStringList& fileNames) {
    nextFileNames() = fileNames;
    // Type list entries left from an earlier call must not be paired with the new names.
    nextFilters().clear();
}

void setNextFileNames(const QStringList& fileNames, const QStringList& selectedFilters) {
    nextFileNames() = fileNames;
    nextFilters() = selectedFilters;
}

} // namespace skin
