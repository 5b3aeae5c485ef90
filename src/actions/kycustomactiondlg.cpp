/*
 * Edits one custom action row through a dialog. The constructor copies the row's values into the
 * fields and connects the two checkable groups only once their starting state is set. From then on
 * a toggle of either group goes through kyCheckOnly(), so the checked group alone tells whether
 * the command is a file or script text. Nothing reaches the row until apply() reads the fields
 * back, and browse() changes only the file field.
 */
#include "actions/kycustomactiondlg.h"

#include "actions/kylvcustomactionitem.h"
#include "base/kyapp.h"
#include "fileio/kyfilefilter.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

struct KyCustomActionDlg::Private
{
    // Borrowed from the caller and possibly null. The widgets below have the dialog or one of its
    // groups as parent, so Qt destroys them and this struct frees nothing.
    KyLVCustomActionItem* item = nullptr;
    QLineEdit* menuText = nullptr;
    QLineEdit* description = nullptr;
    QLineEdit* file = nullptr;
    QPlainTextEdit* script = nullptr;
    QGroupBox* fileGroup = nullptr;
    QGroupBox* scriptGroup = nullptr;
};

namespace {

// A label and a single-line field side by side.
QLineEdit* kyLabelledField(KyBasicDialog* dialog, const QString& label, const char* name, const QString& text)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(KyStyle::metric(KyStyle::GeneralMargin, dialog));
    row->addWidget(new QLabel(label, dialog));
    auto* field = new QLineEdit(text, dialog);
    // The constructor finds the field again by this name to attach its online help.
    field->setObjectName(QString::fromLatin1(name));
    row->addWidget(field, 1);
    dialog->addLayout(row);
    return field;
}

// Checks one group and unchecks the other without either telling the slots.
void kyCheckOnly(QGroupBox* on, QGroupBox* off)
{
    // setChecked() emits toggled(), which is connected to fileToggled() and scriptToggled().
    // Unblocked, unchecking one group would run its slot, which checks it again and unchecks the
    // other, and the two would keep calling each other. The group boxes still enable and disable
    // their children while blocked.
    const QSignalBlocker blockOn(on);
    const QSignalBlocker blockOff(off);
    on->setChecked(true);
    off->setChecked(false);
}

} // namespace

KyCustomActionDlg::KyCustomActionDlg(QWidget* parent, KyLVCustomActionItem* item)
    : KyBasicDialog(parent, "CustomActionDlg"), d(std::make_unique<Private>())
{
    d->item = item;
    // The row keeps one string for both kinds of command, so this flag decides which field
    // receives it. With false and the text "abc", the file field starts empty and the script
    // editor shows "abc". Without a row the dialog opens blank in file mode.
    const bool isFile = item ? item->isFile() : true;
    const QString script = item ? item->getScript() : QString();
    setWindowTitle(tr("Edit Custom Action"));

    d->menuText = kyLabelledField(this, tr("Menu Text :"), "CustomActionMenuText", item ? item->getMenuText() : QString());
    d->description =
        kyLabelledField(this, tr("Description :"), "CustomActionDescription", item ? item->getDescription() : QString());

    d->fileGroup = new QGroupBox(tr("KAV Script File :"), this);
    d->fileGroup->setObjectName(QStringLiteral("CustomActionFile"));
    d->fileGroup->setCheckable(true);
    auto* fileRow = new QHBoxLayout(d->fileGroup);
    fileRow->addWidget(new QLabel(tr("File :"), d->fileGroup));
    d->file = new QLineEdit(isFile ? script : QString(), d->fileGroup);
    fileRow->addWidget(d->file, 1);
    auto* browseButton = new QPushButton(tr("..."), d->fileGroup);
    browseButton->setObjectName(QStringLiteral("CustomActionBrowse"));
    browseButton->setFixedSize(30, KyStyle::metric(KyStyle::ButtonHeight, this));
    fileRow->addWidget(browseButton);
    addWidget(d->fileGroup);

    d->scriptGroup = new QGroupBox(tr("KAV Script :"), this);
    d->scriptGroup->setObjectName(QStringLiteral("CustomActionScript"));
    d->scriptGroup->setCheckable(true);
    auto* scriptColumn = new QVBoxLayout(d->scriptGroup);
    scriptColumn->addWidget(new QLabel(tr("Script :"), d->scriptGroup));
    // Plain text: what is typed comes back as typed, markup and all.
    d->script = new QPlainTextEdit(d->scriptGroup);
    d->script->setPlainText(isFile ? QString() : script);
    scriptColumn->addWidget(d->script);
    addWidget(d->scriptGroup, 1);

    // setCheckable(true) leaves a group checked, so both are checked until this call picks one.
    if (isFile)
        kyCheckOnly(d->fileGroup, d->scriptGroup);
    else
        kyCheckOnly(d->scriptGroup, d->fileGroup);
    connect(d->fileGroup, &QGroupBox::toggled, this, &KyCustomActionDlg::fileToggled);
    connect(d->scriptGroup, &QGroupBox::toggled, this, &KyCustomActionDlg::scriptToggled);
    connect(browseButton, &QPushButton::clicked, this, &KyCustomActionDlg::browse);

    // Widens only the opening size: a hint of 380 becomes 450, while 520 stays 520. The height is
    // the hint's own.
    QSize size = minimumSizeHint();
    size.setWidth(qMax(size.width(), 450));
    resize(size);

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        // These must match the object names set above, because a name that finds no widget is
        // passed over silently.
        for (const char* name : {"CustomActionMenuText", "CustomActionDescription", "CustomActionFile", "CustomActionScript"}) {
            if (QWidget* widget = findChild<QWidget*>(QString::fromLatin1(name)))
                help->setOnlineHelp(widget);
        }
    }
}

// Defined here because the unique_ptr can delete Private only where its type is complete.
KyCustomActionDlg::~KyCustomActionDlg() = default;

// Switched off, the group is switched on again; switched on, it switches the other off: either way
// it ends checked alone.
void KyCustomActionDlg::fileToggled(bool)
{
    kyCheckOnly(d->fileGroup, d->scriptGroup);
}

// The argument is ignored because both values lead to the same state. Unchecking this group
// delivers false, the call checks it again, and the file group, already unchecked, stays so.
void KyCustomActionDlg::scriptToggled(bool)
{
    kyCheckOnly(d->scriptGroup, d->fileGroup);
}

void KyCustomActionDlg::browse()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window)
        return;
    const KyFileFilter filter(tr("KAV Script Files"), QStringList{QStringLiteral("ks"), QStringLiteral("ksb")});
    QString fileName;
    // The field is replaced only when the file dialog reports a choice, so giving up keeps the
    // path typed before.
    if (window->doFileDialog(true, tr("Select a KAV Script file"), kyApp->getScriptsPath(), filter, fileName, nullptr,
                             this))
        d->file->setText(fileName);
}

void KyCustomActionDlg::apply()
{
    if (!d->item)
        return;
    d->item->setMenuText(d->menuText->text());
    d->item->setDescription(d->description->text());
    // One group is always checked, so the else branch means script text. What stands in the
    // unchecked group is not written to the row.
    if (d->fileGroup->isChecked()) {
        d->item->setIsFile(true);
        d->item->setScript(d->file->text());
    } else {
        d->item->setIsFile(false);
        d->item->setScript(d->script->toPlainText());
    }
}
