/*
 * Lists the layout files of the resources folder by base name and builds both the picture's path
 * and the layout's path from the chosen name. The list is filled again at each showing, so the
 * dialog follows changes in the folder but forgets the earlier choice.
 */
#include "interface/kylayoutdlg.h"

#include "base/kyapp.h"
#include "interface/kychooserdialog.h"
#include "interface/kylayoutpreviewwgt.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QDir>
#include <QtGui/QImageReader>
#include <QtWidgets/QComboBox>

namespace {

QString kyLayoutFolder()
{
    return (kyApp ? kyApp->getResourcesPath() : QString()) + QStringLiteral("/layouts");
}

} // namespace

KyLayoutDlg::KyLayoutDlg(QWidget* parent)
    : KyBasicDialog(parent, "Select Layout")
{
    m_preview = new KyLayoutPreviewWgt(this, QStringLiteral("KyLayoutDlgPreview"));
    m_chooser = kyBuildChooserDialog(this, tr("Select a layout"), tr("Layout:"), QStringLiteral("KyLayoutDlgCombo"), m_preview);
    // The activated signal comes only from the user's choices, so showEvent() has to load the
    // first picture itself.
    connect(m_chooser, &QComboBox::activated, this, &KyLayoutDlg::updateIcon);
}

KyLayoutDlg::~KyLayoutDlg() = default;

QComboBox* KyLayoutDlg::getChooser() const
{
    return m_chooser;
}

KyLayoutPreviewWgt* KyLayoutDlg::getPreview() const
{
    return m_preview;
}

void KyLayoutDlg::showEvent(QShowEvent* event)
{
    m_chooser->clear();
    const QFileInfoList files = QDir(kyLayoutFolder())
                                    .entryInfoList({QStringLiteral("*.ksx")}, QDir::Files,
                                                   QDir::Name | QDir::IgnoreCase);
    // The pane manager's own record of the last arrangement is no layout to choose.
    for (const QFileInfo& file : files) {
        // Only the last suffix is cut off, so "a.b.ksx" is listed as "a.b" and adding the suffix
        // again names the same file.
        if (file.completeBaseName() != QLatin1String("user"))
            m_chooser->addItem(file.completeBaseName());
    }
    updateIcon(0);
    KyBasicDialog::showEvent(event);
}

void KyLayoutDlg::updateIcon(int which)
{
    QImageReader reader(kyLayoutFolder() + QLatin1Char('/') + m_chooser->itemText(which) + QStringLiteral(".png"));
    // A picture is recognised by its content, even if its format doesn't match the suffix.
    reader.setDecideFormatFromContent(true);
    // A missing or unreadable picture gives a null image.
    m_preview->setPreviewImage(reader.read());
}

void KyLayoutDlg::apply()
{
    // An empty chooser names no layout file.
    if (m_chooser->currentText().isEmpty())
        return;
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr)
        panes->restoreLayout(kyLayoutFolder() + QLatin1Char('/') + m_chooser->currentText() + QStringLiteral(".ksx"));
}
