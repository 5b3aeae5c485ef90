/*
 * Warns that covering the viewport can spoil an OpenGL render, and records a ticked checkbox as a
 * false ShowHardWarning setting when apply() runs.
 */
#include "interface/kyhardwarerenderwarning.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

KyHardwareRenderWarning::KyHardwareRenderWarning(QWidget* parent)
    : KyBasicDialog(parent, "HardwareRenderDlg")
{
    setAcceptButtonText(tr("&Ok"));
    setWindowTitle(QStringLiteral("KAV Studio"));
    auto* label = new QLabel(tr("Warning! Obscuring the viewport during an OpenGL render may corrupt the final image."), this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    addWidget(label, 1);
    m_dontShow = new QCheckBox(tr("Do not show this warning again"), this);
    addWidget(m_dontShow);
    // The window cannot grow, so longer translations must wrap within its 400 pixel width.
    setFixedSize(400, 100);
}

KyHardwareRenderWarning::~KyHardwareRenderWarning() = default;

void KyHardwareRenderWarning::apply()
{
    // Without an application object the choice is silently dropped.
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // An unticked box writes nothing, leaving any stored value unchanged.
    if (settings && m_dontShow->isChecked())
        settings->setBoolValue(QStringLiteral("ShowHardWarning"), false);
}
