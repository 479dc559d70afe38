/*
 * Builds a fixed-size window with a picture on the left, a column of text labels beside it and an
 * OK button centred below. The constructor creates and arranges the widgets but leaves the picture
 * and the label texts empty; whoever shows the window sets them through the public pointers. The
 * version text is a static helper that needs no window.
 */
#include "app/frmAboutDlg.h"

#include "platform/MessageDlgTypes.h"
#include "platform/SystemInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAboutDlg::TfrmAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAboutDlg"));
    ImgIcon = addLabel("ImgIcon");
    ImgIcon->setFixedSize(48, 48);
    ImgIcon->setAlignment(Qt::AlignCenter);
    lblApplicationName = addLabel("lblApplicationName");
    QFont bold = lblApplicationName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    lblApplicationName->setFont(bold);
    lblTargetOS = addLabel("lblTargetOS");
    lblCopyright = addLabel("lblCopyright");
    lblExtraInformation = addLabel("lblExtraInformation");
    lblPhysicalMemory = addLabel("lblPhysicalMemory");
    lblPhMem = addLabel("lblPhMem");
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // Ends exec() with mrOk, the result code the dialogs here share, instead of going through
    // accept().
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblApplicationName);
    texts->addWidget(lblTargetOS);
    texts->addWidget(lblCopyright);
    texts->addWidget(lblExtraInformation);
    auto* memory = new QHBoxLayout;
    memory->addWidget(lblPhysicalMemory);
    memory->addWidget(lblPhMem, 1);
    texts->addLayout(memory);

    auto* grid = new QGridLayout(this);
    grid->addWidget(ImgIcon, 0, 0, Qt::AlignTop);
    grid->addLayout(texts, 0, 1);
    grid->addWidget(btnOk, 1, 0, 1, 2, Qt::AlignHCenter);
    // Ties the window to its size hint, so it follows label texts set after construction and the
    // user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// The dialog is the label's parent and frees it. Selectable text lets the user copy the details
// shown.
QLabel* TfrmAboutDlg::addLabel(const char* name)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Name "X 1" with kernel "5.4" gives "X 1 (5.4)"; an empty kernel text leaves just the name,
// without empty brackets.
QString TfrmAboutDlg::GetWindowsVersionStr()
{
    const QString kernel = SystemInfo::KernelText();
    const QString name = SystemInfo::OperatingSystemName();
    return kernel.isEmpty() ? name : name + QStringLiteral(" (") + kernel + QLatin1Char(')');
}
