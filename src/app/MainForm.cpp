#include "app/MainForm.h"

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
}

TMainForm::~TMainForm() = default;
