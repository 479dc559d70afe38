#pragma once

#include "app/MainFormFeature.h"

#include <QMainWindow>

// The main window. It composes the program's features (one base class each,
// in their subsystem folders) and runs start-up and shut-down.
class TMainForm : public QMainWindow, public virtual MainFormFeature
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;
};
