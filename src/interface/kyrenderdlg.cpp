#include "interface/kyrenderdlg.h"

KyRenderDlg::KyRenderDlg(QWidget* parent)
    : KyBasicDialog(parent, "RenderDlg")
{
    setWindowTitle(tr("Render Settings"));
    setAcceptButtonText(tr("&Render"));
}

KyRenderDlg::~KyRenderDlg() = default;
