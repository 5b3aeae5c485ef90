/*
 * Builds the frame shared by the dialogs: a vertical main layout holds the content layout, which
 * subclasses fill, above a flat group box with the button row. Clicks go through the virtual slots
 * accept(), reject(), apply() and whatsThis(), so a subclass's overrides run without further
 * connections. Key presses pass a filter that keeps Enter in an entry field from closing the
 * dialog.
 */
#include "interface/kybasicdialog.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWhatsThis>

// Plain pointers, since the widgets and layouts belong to their Qt parents and go with the dialog;
// deleting Private frees none of them.
struct KyBasicDialog::Private
{
    QPushButton* help = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* cancel = nullptr;
    QVBoxLayout* content = nullptr;
    QHBoxLayout* row = nullptr;
    QGroupBox* group = nullptr;
};

KyBasicDialog::KyBasicDialog(QWidget* parent, const char* name)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , d(std::make_unique<Private>())
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(true);
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);
    // Without an application object there is no help manager, and the buttons simply get no online
    // help.
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;

    if (!parent)
        qWarning("No parent specified for KyBasicDialog!");

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(margin, margin, margin, margin);
    main->setSpacing(margin);
    d->content = new QVBoxLayout;
    d->content->setSpacing(margin);
    // The stretch of 100 against 0 for the group gives spare height to the content, so the button
    // row keeps its own height.
    main->addLayout(d->content, 100);

    d->group = new QGroupBox(this);
    d->group->setFlat(true);
    d->row = new QHBoxLayout(d->group);
    d->row->setContentsMargins(margin, margin, margin, margin);
    d->row->setSpacing(margin);

    const auto makeButton = [&](const QString& text, const char* objectName) {
        auto* button = new QPushButton(text, d->group);
        button->setObjectName(QString::fromLatin1(objectName));
        return button;
    };

    d->help = makeButton(QString(), "WhatsThis");
    // Needs d->help, so it can't run before the button is made.
    updateHelpPixmap();
    d->row->addWidget(d->help, 0);
    connect(d->help, &QPushButton::clicked, this, &KyBasicDialog::whatsThis);

    d->row->addStretch(100);

    d->apply = makeButton(tr("Apply"), "ApplyDialog");
    // A hidden widget takes no room in the layout, so Accept and Cancel close up until
    // enableApplyButton(true) shows it.
    d->apply->hide();
    d->row->addWidget(d->apply, 0);
    connect(d->apply, &QPushButton::clicked, this, &KyBasicDialog::apply);

    d->accept = makeButton(tr("Accept"), "AcceptDialog");
    d->accept->setDefault(true);
    // The dialog isn't visible yet; Qt remembers the request and gives Accept the focus when the
    // window is shown, unless another widget asks later.
    d->accept->setFocus();
    d->row->addWidget(d->accept, 0);
    connect(d->accept, &QPushButton::clicked, this, &KyBasicDialog::accept);

    d->cancel = makeButton(tr("Cancel"), "CancelDialog");
    d->row->addWidget(d->cancel, 0);
    connect(d->cancel, &QPushButton::clicked, this, &KyBasicDialog::reject);

    if (help) {
        for (QPushButton* button : {d->help, d->apply, d->accept, d->cancel})
            help->setOnlineHelp(button);
    }

    main->addWidget(d->group, 0);
}

KyBasicDialog::~KyBasicDialog() = default;

void KyBasicDialog::accept()
{
    // Hides the dialog and emits accepted() and finished(), so slots connected directly to those
    // signals run before apply() has stored the values.
    QDialog::accept();
    apply();
}

void KyBasicDialog::reject()
{
    QDialog::reject();
}

void KyBasicDialog::addLayout(QLayout* layout, int stretch)
{
    if (!layout) {
        qWarning("NULL pointer passed to KyBasicDialog::addLayout()");
        return;
    }
    d->content->addLayout(layout, stretch);
}

void KyBasicDialog::addWidget(QWidget* widget, int stretch)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyBasicDialog::addWidget()");
        return;
    }
    d->content->addWidget(widget, stretch);
}

void KyBasicDialog::addStretch(int stretch)
{
    d->content->addStretch(stretch);
}

void KyBasicDialog::addSpacing(int size)
{
    d->content->addSpacing(size);
}

void KyBasicDialog::addButton(QAbstractButton* button, int index)
{
    if (!button) {
        qWarning("NULL pointer passed to KyBasicDialog::addButton()");
        return;
    }
    // The group becomes the owner, so the button is deleted with the dialog.
    button->setParent(d->group);
    button->move(0, 0);
    // Inserting shifts the items after it: a button put at 2 in a fresh dialog lands between the
    // stretch and Apply, which moves to 3.
    d->row->insertWidget(index, button, 0);
}

void KyBasicDialog::apply()
{
}

void KyBasicDialog::whatsThis()
{
    QWhatsThis::enterWhatsThisMode();
}

void KyBasicDialog::setAcceptButtonText(const QString& text)
{
    d->accept->setText(text);
}

void KyBasicDialog::setApplyButtonText(const QString& text)
{
    d->apply->setText(text);
}

void KyBasicDialog::setCancelButtonText(const QString& text)
{
    d->cancel->setText(text);
}

void KyBasicDialog::enableApplyButton(bool enable)
{
    d->apply->setVisible(enable);
}

void KyBasicDialog::enableCancelButton(bool enable)
{
    d->cancel->setVisible(enable);
}

void KyBasicDialog::enableHelpButton(bool enable)
{
    d->help->setVisible(enable);
}

void KyBasicDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange && d)
        updateHelpPixmap();
    QDialog::changeEvent(event);
}

void KyBasicDialog::keyPressEvent(QKeyEvent* event)
{
    // The field has already taken its text when the key reaches the dialog; the default button
    // would close the dialog in the middle of an edit of its other fields.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    // The parent test catches a focused child of a spin box. A null focus is harmless in the
    // casts, but needs the check before parentWidget().
    const bool field = qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)
                       || (focus && qobject_cast<QAbstractSpinBox*>(focus->parentWidget()));
    // Shift+Enter is swallowed too; with Ctrl or Alt, or outside a field, the key goes on to
    // QDialog, as does Escape.
    if (enter && field && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KyBasicDialog::updateHelpPixmap()
{
    // A style without a what's-this image of its own gets the toolkit's help mark.
    QPixmap pixmap = style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WhatsThisSmallPixmap), nullptr, this);
    QIcon icon = pixmap.isNull() ? style()->standardIcon(QStyle::SP_TitleBarContextHelpButton, nullptr, this)
                                 : QIcon(pixmap);
    d->help->setIcon(icon);
    // The size is wanted in logical pixels: an image of 32 by 32 with a ratio of 2 gives 16 by 16.
    // The toolkit's mark has no such size, so the button's icon size is then left as it was.
    if (!pixmap.isNull())
        d->help->setIconSize(pixmap.size() / pixmap.devicePixelRatio());
}
