/*
 * Builds the options form from the stored settings, keeps a plain member value beside each widget,
 * and stores the values again on acceptance. The check boxes update their members as they are
 * toggled, while the size is taken from its text field only in accept(). The getters therefore
 * give the final options once the dialog has been accepted, and closing it another way leaves the
 * settings store untouched.
 */
#include "kyu3dexportdlg.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

const QString kyU3DGroup = QStringLiteral("U3DExport");
const QString kyResampleKey = QStringLiteral("ResampleMaps");
const QString kyLightsKey = QStringLiteral("ExportLights");
const QString kyCamerasKey = QStringLiteral("ExportCameras");
const QString kySizeKey = QStringLiteral("MaxImgSize");
// Smaller maps are not worth the loss.
constexpr int kyMinImageSize = 256;

} // namespace

KyU3DExportDlg::KyU3DExportDlg(QWidget* parent)
    : KyBasicDialog(parent, "U3D Export Options")
{
    setWindowTitle(tr("Export : Universal 3D (.u3d)"));
    // Without an application or a settings manager the member initialisers stand. The fallbacks
    // passed below equal them, so both ways start with the same options.
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(kyU3DGroup);
        m_resampleMaps = settings->getBoolValue(kyResampleKey, true);
        m_exportLights = settings->getBoolValue(kyLightsKey, false);
        m_exportCameras = settings->getBoolValue(kyCamerasKey, false);
        m_maxImageSize = settings->getIntValue(kySizeKey, 1024);
        // Pairs with pushPath() above, so that later users of the shared settings manager do not
        // read or write inside this group.
        settings->popPath();
    }

    auto* grid = new QGridLayout;
    grid->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, this));
    m_resampleBox = new QCheckBox(tr("Resample Maps"), this);
    m_resampleBox->setObjectName(QStringLiteral("KyU3DResampleMapsBtn"));
    m_resampleBox->setChecked(m_resampleMaps);
    grid->addWidget(m_resampleBox, 0, 0, 1, 4);
    grid->addWidget(new QLabel(tr("Maximum Size:"), this), 1, 1);
    // The stored size is shown as it is; the lower limit is applied only in accept().
    m_sizeEdit = new QLineEdit(QString::number(m_maxImageSize), this);
    m_sizeEdit->setObjectName(QStringLiteral("KyU3DMaximumSizeEdt"));
    m_sizeEdit->setEnabled(m_resampleMaps);
    grid->addWidget(m_sizeEdit, 1, 2, 1, 2);
    m_lightsBox = new QCheckBox(tr("Export Lights"), this);
    m_lightsBox->setObjectName(QStringLiteral("KyU3DExportLightsBtn"));
    m_lightsBox->setChecked(m_exportLights);
    grid->addWidget(m_lightsBox, 2, 0, 1, 4);
    m_camerasBox = new QCheckBox(tr("Export Cameras"), this);
    m_camerasBox->setObjectName(QStringLiteral("KyU3DExportCamerasBtn"));
    m_camerasBox->setChecked(m_exportCameras);
    grid->addWidget(m_camerasBox, 3, 0, 1, 4);
    grid->setRowStretch(4, 1);
    addLayout(grid, 0);

    // Connected after the boxes got their first state, so setting that state does not run the
    // slots.
    connect(m_resampleBox, &QCheckBox::toggled, this, &KyU3DExportDlg::updateResample);
    connect(m_lightsBox, &QCheckBox::toggled, this, &KyU3DExportDlg::updateLights);
    connect(m_camerasBox, &QCheckBox::toggled, this, &KyU3DExportDlg::updateCameras);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        help->setOnlineHelp(m_resampleBox);
        help->setOnlineHelp(m_sizeEdit);
        help->setOnlineHelp(m_lightsBox);
        help->setOnlineHelp(m_camerasBox);
    }
}

KyU3DExportDlg::~KyU3DExportDlg() = default;

void KyU3DExportDlg::updateResample(bool onOff)
{
    m_resampleMaps = onOff;
    // The size matters only when maps are resampled. A disabled field keeps its text, and accept()
    // still reads and stores it.
    m_sizeEdit->setEnabled(onOff);
}

void KyU3DExportDlg::updateLights(bool onOff)
{
    m_exportLights = onOff;
}

void KyU3DExportDlg::updateCameras(bool onOff)
{
    m_exportCameras = onOff;
}

void KyU3DExportDlg::accept()
{
    // The slots are public and change a member without touching its box, so the boxes are read
    // once more and what the user sees decides.
    m_resampleMaps = m_resampleBox->isChecked();
    m_exportLights = m_lightsBox->isChecked();
    m_exportCameras = m_camerasBox->isChecked();
    // Text that is not a number reads as 0 and so takes the smallest size.
    m_maxImageSize = std::max(m_sizeEdit->text().toInt(nullptr, 10), kyMinImageSize);
    // Shows the size that is really used: an entry of 100 becomes 256, while 4096 stays, as there
    // is no upper limit.
    m_sizeEdit->setText(QString::number(m_maxImageSize));
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(kyU3DGroup);
        settings->setBoolValue(kyResampleKey, m_resampleMaps);
        settings->setBoolValue(kyLightsKey, m_exportLights);
        settings->setBoolValue(kyCamerasKey, m_exportCameras);
        settings->setIntValue(kySizeKey, m_maxImageSize);
        settings->popPath();
    }
    // Called last, so the members and the store are complete before the base ends the dialog.
    KyBasicDialog::accept();
}
