/*
 * Lists the style files in the "style" folder of the resources each time the dialog is shown,
 * previews the entry picked and switches the application to it on apply. The entry's text is the
 * key throughout: it is compared with the style in use, turned back into a file path for the
 * preview and handed to the application as it stands. The form of the text made in showEvent must
 * therefore match what updateIcon expects.
 */
#include "interface/kystyledlg.h"

#include "base/kyapp.h"
#include "fileio/kyfileio.h"
#include "interface/kychooserdialog.h"
#include "interface/kystylepreviewwgt.h"
#include "style/kystyle.h"
#include "style/kystyledefinition.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QComboBox>

namespace {

QString kyStyleFolder()
{
    return (kyApp ? kyApp->getResourcesPath() : QString()) + QStringLiteral("/style");
}

} // namespace

KyStyleDlg::KyStyleDlg(QWidget* parent)
    : KyBasicDialog(parent, "Select Style")
{
    // Created before the chooser, whose builder takes it as an argument.
    m_preview = new KyStylePreviewWgt(this, QStringLiteral("KyStyleDlgPreview"));
    m_chooser = kyBuildChooserDialog(this, tr("Select a style"), tr("Style:"), QStringLiteral("KyStyleDlgCombo"), m_preview);
    // The activated signal comes only from a choice by the user. Filling the list or setting its
    // index in code does not send it, which is why showEvent calls updateIcon itself.
    connect(m_chooser, qOverload<int>(&QComboBox::activated), this, qOverload<int>(&KyStyleDlg::updateIcon));
}

KyStyleDlg::~KyStyleDlg() = default;

QComboBox* KyStyleDlg::getChooser() const
{
    return m_chooser;
}

KyStylePreviewWgt* KyStyleDlg::getPreview() const
{
    return m_preview;
}

void KyStyleDlg::showEvent(QShowEvent* event)
{
    const QString inUse = kyApp ? kyApp->getStyleDefinition() : QString();
    // Emptied first, so showing the dialog again does not list each style twice.
    m_chooser->clear();
    int current = 0;
    const QDir folder(kyStyleFolder());
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    // Compiled styles go by their base name, definition sources by their whole file name.
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.style")}, QDir::Files, order)) {
        // The count before the entry is added is the index it will get. Without a match the first
        // entry stays current.
        if (file.completeBaseName() == inUse)
            current = m_chooser->count();
        m_chooser->addItem(file.completeBaseName());
    }
    for (const QString& file : folder.entryList({QStringLiteral("*.ksx")}, QDir::Files, order)) {
        if (file == inUse)
            current = m_chooser->count();
        m_chooser->addItem(file);
    }
    m_chooser->setCurrentIndex(current);
    updateIcon(current);
    KyBasicDialog::showEvent(event);
}

void KyStyleDlg::updateIcon(int which)
{
    QString path = kyStyleFolder() + QLatin1Char('/') + m_chooser->itemText(which);
    // Puts back the suffix that showEvent cut off: "Plain" becomes "Plain.style", while
    // "Plain.ksx" is already a whole file name.
    if (KyFileIO::getFileExtension(path) != QLatin1String("ksx"))
        path += QStringLiteral(".style");
    updateIcon(path);
}

void KyStyleDlg::updateIcon(const QString& stylePath)
{
    m_preview->setPreviewImage(KyStyleDefinition(stylePath).readPreviewImage());
}

void KyStyleDlg::apply()
{
    // An empty chooser names no style; a failed switch keeps the style in use, and with it the
    // colours the user gave it.
    if (!kyApp || m_chooser->currentText().isEmpty() || !kyApp->setStyleDefinition(m_chooser->currentText()))
        return;
    // Fetched after the switch, so the colours reset are those of the style now in use. Without a
    // style the count is 0 and the loop does nothing.
    KyStyle* style = kyApp->getStyle();
    const int count = style ? style->getNumInterfaceColors() : 0;
    for (int i = 0; i < count; ++i)
        style->setInterfaceColor(i, style->getInterfaceColorDefault(i));
}
