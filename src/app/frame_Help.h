#pragma once

#include "skin/Page.h"

// The help page, offered only when the help database opens.
class TfHelp : public skin::Page {
    Q_OBJECT
public:
    explicit TfHelp(QWidget* parent) : skin::Page(parent, "fHelp") {}
    void InitHelp() {}
};
