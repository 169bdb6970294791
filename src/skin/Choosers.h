#pragma once

// The system's colour and file dialogs, as every window opens them. Tests give the next answers instead of a
// window: while answers are queued, no dialog is shown and the first answer is taken (an invalid colour or an
// empty file name is the Cancel button).

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace skin {

// The colour dialog: the chosen colour, or an invalid colour when it was cancelled.
QColor chooseColor(const QColor& initial, QWidget* parent);
// The file dialogs: the chosen file's path, or an empty text when they were cancelled.
// `selectedFilter`, when given, receives the entry of the type list the user chose; an answer set by a test gives
// the entry the test set with it, or an empty text, and the caller goes by the file name.
QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QString* selectedFilter = nullptr);
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QString* selectedFilter = nullptr);

// Tests: answers for the next dialogs, in order; an empty list shows the dialogs again.
void setNextColors(const QList<QColor>& colors);
void setNextFileNames(const QStringList& fileNames);
// The same, each answer with the entry of the type list chosen with it.
void setNextFileNames(const QStringList& fileNames, const QStringList& selectedFilters);

} // namespace skin
