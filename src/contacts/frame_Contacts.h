#pragma once

#include "skin/Page.h"

// The contacts page.
class TfContacts : public skin::Page {
    Q_OBJECT
public:
    explicit TfContacts(QWidget* parent) : skin::Page(parent, "fContacts") {}
    void InitContacts() {}
};
