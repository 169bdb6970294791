#pragma once

#include "skin/Page.h"

// The notebook page. It opens with the page and settles its pending changes at exit.
class TfNotebook : public skin::Page {
    Q_OBJECT
public:
    explicit TfNotebook(QWidget* parent) : skin::Page(parent, "fNotebook") {}
    void OpenNotebookPage() {}
    void CloseNotebookPage() {}
};
