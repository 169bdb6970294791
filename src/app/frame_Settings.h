#pragma once

#include "skin/Page.h"

// The settings page. Its general settings are stored at exit.
class TfSettings : public skin::Page {
    Q_OBJECT
public:
    explicit TfSettings(QWidget* parent) : skin::Page(parent, "fSettings") {}
    void InitSettings() {}
    void btnSave1Click() {}
};
