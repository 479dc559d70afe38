#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about form; TGKCustomAboutDialog fills and shows it.
class TfrmAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAboutDlg(QWidget* parent = nullptr);

    // The operating system's name and version, with the kernel release in
    // brackets where it is known.
    static QString GetWindowsVersionStr();

    QLabel* ImgIcon;
    QLabel* lblApplicationName;
    QLabel* lblTargetOS;
    QLabel* lblCopyright;
    QLabel* lblExtraInformation;
    QLabel* lblPhysicalMemory;
    QLabel* lblPhMem;
    QPushButton* btnOk;

private:
    QLabel* addLabel(const char* name);
};
