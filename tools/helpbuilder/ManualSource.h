#pragma once

// The manual's sources and how they become topics of the help database. The sources are a contents file that lists
// the topics as a tree and one text file per topic in a light markup; resources/manual/README.md describes both.
// Errors come back as text, naming the file and line.

#include "formats/NoteDocument.h"

#include <QList>
#include <QString>

namespace helpbuilder {

struct ManualTopic {
    qint64 id = 0;
    qint64 parent = -1; // -1 for a top-level topic
    int icon = 0;
    QString name;
    formats::NoteDocument document;
};

struct ManualResult {
    QList<ManualTopic> topics; // in reading order, each parent before its children
    QString error;             // empty when the whole manual was read

    bool ok() const { return error.isEmpty(); }
};

// Pictures wider than this are scaled down to it, so that they fit the help page's viewer.
inline constexpr int MaxPictureWidth = 408;

// Reads the contents file of the folder and every topic it names.
ManualResult readManual(const QString& folder);

// One topic's markup as a note; pictures are read from the folder. Errors go to `error`.
formats::NoteDocument topicDocument(const QString& markup, const QString& folder, QString& name, QString& error);

} // namespace helpbuilder
