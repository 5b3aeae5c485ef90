/*
 * Stacks a main and an options section in the basic dialog and switches the visibility of the
 * second. One flag, d->shown, drives everything: showing or hiding sets it, then walks the options
 * layout and renames the button. Additions to the options section go through the same walk, so
 * they match the flag from the start.
 */
#include "interface/kyoptionsdialog.h"

#include "style/kystyle.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

struct KyOptionsDialog::Private
{
    bool shown = false;
    QVBoxLayout* main = nullptr;
    QVBoxLayout* options = nullptr;
    QPushButton* button = nullptr;
};

KyOptionsDialog::KyOptionsDialog(QWidget* parent, const char* name)
    : KyBasicDialog(parent, name)
    , d(std::make_unique<Private>())
{
    const int margin = KyStyle::metric(KyStyle::GeneralMargin, this);

    d->main = new QVBoxLayout;
    d->main->setSpacing(margin);
    // Called on the base class by name, since this class's own addLayout() would put the section
    // into d->main.
    KyBasicDialog::addLayout(d->main, 0);
    d->options = new QVBoxLayout;
    d->options->setSpacing(margin);
    KyBasicDialog::addLayout(d->options, 0);
    KyBasicDialog::addWidget(new QWidget(this), 100);

    d->button = new QPushButton(this);
    addButton(d->button, 1);
    connect(d->button, &QPushButton::clicked, this, &KyOptionsDialog::toggleOptions);
    updateOptionsButton();

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Makes the dialog follow its size hint, so it resizes whenever option widgets appear or
    // vanish.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

KyOptionsDialog::~KyOptionsDialog() = default;

void KyOptionsDialog::addLayout(QLayout* layout, int stretch)
{
    if (!layout) {
        qWarning("NULL pointer passed to KyOptionsDialog::addLayout()");
        return;
    }
    d->main->addLayout(layout, stretch);
}

void KyOptionsDialog::addWidget(QWidget* widget, int stretch)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyOptionsDialog::addWidget()");
        return;
    }
    d->main->addWidget(widget, stretch);
}

void KyOptionsDialog::addOptionsLayout(QLayout* layout, int stretch)
{
    if (!layout) {
        qWarning("NULL pointer passed to KyOptionsDialog::addOptionsLayout()");
        return;
    }
    d->options->addLayout(layout, stretch);
    updateVisRecurse(layout);
}

void KyOptionsDialog::addOptionsWidget(QWidget* widget, int stretch)
{
    if (!widget) {
        qWarning("NULL pointer passed to KyOptionsDialog::addOptionsWidget()");
        return;
    }
    d->options->addWidget(widget, stretch);
    // Done after the widget has joined the layout: making it visible while it had no parent would
    // open it as a window of its own.
    updateVis(widget);
}

void KyOptionsDialog::toggleOptions()
{
    // Asks the virtual optionsShown(), whereas showOptions() and hideOptions() test the flag
    // itself.
    if (optionsShown())
        hideOptions();
    else
        showOptions();
}

void KyOptionsDialog::showOptions()
{
    if (d->shown)
        return;
    // Set before the walk, because updateVis() reads it.
    d->shown = true;
    updateVisRecurse(d->options);
    updateOptionsButton();
}

void KyOptionsDialog::hideOptions()
{
    if (!d->shown)
        return;
    d->shown = false;
    updateVisRecurse(d->options);
    updateOptionsButton();
}

bool KyOptionsDialog::optionsShown()
{
    return d->shown;
}

void KyOptionsDialog::updateVis(QWidget* widget)
{
    // Overrides a widget's individual state: one hidden separately is shown again when the options
    // open.
    widget->setVisible(d->shown);
}

// A widget's own children follow it; nested layouts are walked to any depth, spacers left alone.
void KyOptionsDialog::updateVisRecurse(QLayoutItem* item)
{
    if (QWidget* widget = item->widget()) {
        updateVis(widget);
        return;
    }
    if (QLayout* layout = item->layout()) {
        for (int i = 0; i < layout->count(); ++i)
            updateVisRecurse(layout->itemAt(i));
    }
}

void KyOptionsDialog::updateOptionsButton()
{
    d->button->setText(d->shown ? tr("Hide &Options <<") : tr("Show &Options >>"));
}
