/*
 * Lists the plug-ins that loaded and those that failed, and shows the details of the current row
 * below the list. The constructor builds both panes and fills the list once; after that, the
 * list's currentItemChanged signal drives updateDetails, which picks the page layout by the type
 * of the item. Without the application object the list stays empty and no help is attached.
 */
#include "interface/kyaboutpluginsdlg.h"

#include "base/kyapp.h"
#include "base/kyplugin.h"
#include "interface/kyfailedpluginitem.h"
#include "interface/kyhelpmgr.h"
#include "interface/kypluginitem.h"
#include "interface/kystaticbrowser.h"
#include "properties/kytpropertyhelpers.h"
#include "style/kystyle.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>

namespace {

// A side of the splitter: a label above its widget.
QWidget* kyLabelledSide(QSplitter* splitter, const QString& label, QWidget* widget, int margin)
{
    // A QSplitter takes a new child widget as its next pane, so the order of the calls is the
    // order of the panes from top to bottom.
    auto* side = kyPropertyNew<QWidget>(splitter);
    auto* layout = kyPropertyNew<QVBoxLayout>(side);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(margin);
    layout->addWidget(kyPropertyNew<QLabel>(label, side));
    // The widget is created without a parent; from here on the side owns it and deletes it.
    widget->setParent(side);
    layout->addWidget(widget);
    return side;
}

} // namespace

KyAboutPluginsDlg::KyAboutPluginsDlg(QWidget* parent)
    : KyBasicDialog(parent, "AboutInstalledPlugins")
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, nullptr);
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    setWindowTitle(tr("About Installed Plugins"));
    setAcceptButtonText(tr("Ok"));
    enableCancelButton(false);

    auto* splitter = kyPropertyNew<QSplitter>(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("InstalledPluginsSplitter"));

    m_list = kyPropertyNew<QTreeWidget>();
    m_list->setObjectName(QStringLiteral("InstalledPluginsList"));
    m_list->setHeaderLabels({tr("Status"), tr("File"), tr("Name")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    kyLabelledSide(splitter, tr("Installed Plugins :"), m_list, m);
    // Connected while m_info has not been created yet. That works because no item is added until
    // both panes exist, so the slot cannot run in between.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &KyAboutPluginsDlg::updateDetails);

    m_info = kyPropertyNew<KyStaticBrowser>(nullptr, "InstalledPluginsInfo", true);
    kyLabelledSide(splitter, tr("Information :"), m_info, m);
    addWidget(splitter, 100);

    for (int i = 0; kyApp && i < kyApp->getNumPlugins(); ++i)
        kyPropertyNew<KyPluginItem>(m_list, kyApp->getPlugin(i));
    for (int i = 0; kyApp && i < kyApp->getNumFailedPlugins(); ++i) {
        // Both strings are filled by getFailedPlugin through references.
        QString fileName;
        QString reason;
        kyApp->getFailedPlugin(i, fileName, reason);
        kyPropertyNew<KyFailedPluginItem>(m_list, fileName, reason);
    }
    // Nothing is chosen until the user chooses.
    m_list->setCurrentItem(nullptr);
    // Current item and selection are separate states in a tree widget, so each is cleared.
    m_list->clearSelection();

    // Only a starting size of at least 500 x 500; unlike a fixed size, it leaves the user free to
    // resize the dialog.
    resize(minimumSizeHint().expandedTo(QSize(500, 500)));
    if (help) {
        help->setOnlineHelp(m_list);
        help->setOnlineHelp(splitter);
        help->setOnlineHelp(m_info);
    }
}

KyAboutPluginsDlg::~KyAboutPluginsDlg() = default;

void KyAboutPluginsDlg::updateDetails(QTreeWidgetItem* item)
{
    // The constructor's setCurrentItem(nullptr) can lead here with null; the details then stay as
    // they are.
    if (!item)
        return;
    // Both markers are filled in one step, so a file name containing %2 is shown unchanged. The
    // per cent signs of the widths are followed by a quote, not a digit, and arg leaves them
    // alone.
    const QString row = QStringLiteral("<tr><td width=\"5%\"><B>%1</B></td><td width=\"95%\">%2</td></tr>");
    // The type value decides which static_cast is valid, so the two item classes must keep
    // different Type values.
    if (item->type() == KyPluginItem::Type) {
        const KyPlugin* plugin = static_cast<KyPluginItem*>(item)->getPlugin();
        if (!plugin)
            return;
        // The plug-in's texts are shown as they are; only its description is rich text.
        m_info->setText(QStringLiteral("<table width=\"100%\" border=\"0\">")
                        + row.arg(tr("Filename:"), plugin->getFilename().toHtmlEscaped())
                        + row.arg(tr("Plugin:"), plugin->getName().toHtmlEscaped())
                        + row.arg(tr("Author:"), plugin->getAuthor().toHtmlEscaped())
                        + row.arg(tr("Version:"), plugin->getVersionString().toHtmlEscaped())
                        + QStringLiteral("<tr><td colspan=\"2\"><hr>%1</td></tr></table>").arg(plugin->getDescription()));
    } else if (item->type() == KyFailedPluginItem::Type) {
        const auto* failed = static_cast<KyFailedPluginItem*>(item);
        // The arg call binds tighter than +, so it fills only the heading literal in front of it.
        m_info->setText(QStringLiteral("<table width=\"100%\" border=\"0\"><tr><td colspan=\"2\" bgcolor=\"white\"><H2>"
                                       "<FONT COLOR=\"red\">%1</FONT></H2></td></tr>")
                            .arg(tr("Plugin failed to load!"))
                        + row.arg(tr("Filename:"), failed->getFileName().toHtmlEscaped())
                        + row.arg(tr("Reason:"), failed->getReason().toHtmlEscaped())
                        + QStringLiteral("<tr><td colspan=\"2\"><hr></td></tr></table>"));
    }
}
