/*
 * Builds a small question with a check box and two buttons, and saves the user's wish not to be
 * asked again. The buttons end the dialog with Qt's accepted or rejected result, and only the
 * accepting path looks at the check box.
 */
#include "interface/kysubdundowarning.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

KySubDUndoWarning::KySubDUndoWarning(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SubDUndoWarningDlg"));
    // The children are placed by hand without a layout, so their coordinates fit this size only:
    // the text and the cancel button both end at 395, 5 pixels from the edge.
    setFixedSize(400, 100);
    auto* text = new QLabel(tr("The subdivision operation cannot be undone. If the model has LOD, only the current "
                               "level will be converted, other levels will be lost. Do you want to continue?"),
                            this);
    text->setGeometry(5, 5, 390, 60);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    m_doNotShow = new QCheckBox(tr("Do not show this warning again"), this);
    m_doNotShow->setGeometry(5, 70, 200, 20);
    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setGeometry(210, 70, 85, 20);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setGeometry(310, 70, 85, 20);
    connect(yes, &QPushButton::clicked, this, &KySubDUndoWarning::accept);
    connect(cancel, &QPushButton::clicked, this, &KySubDUndoWarning::reject);
}

KySubDUndoWarning::~KySubDUndoWarning() = default;

void KySubDUndoWarning::accept()
{
    QDialog::accept();
    if (!m_doNotShow->isChecked())
        return;
    // Without an application or a settings manager the answer still counts as accepted, but the
    // choice is not stored.
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr)
        settings->setBoolValue(QStringLiteral("ShowSubDUndoWarning"), false);
}
