/*
 * Shows one large picture button with a line of text below it, and closes the main window when the
 * button is clicked. The two children are placed by hand in updateLayout on each resize, and the
 * picture is fetched from the style at construction and after a style change.
 */
#include "interface/kycirranepane.h"

#include "base/kyapp.h"
#include "elements/kyscene.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>

namespace {

constexpr int kyCirraneButtonWidth = 118;
constexpr int kyCirraneButtonHeight = 110;

} // namespace

struct KyCirranePane::Private
{
    QPushButton* returnButton = nullptr;
    QLabel* textLabel = nullptr;
};

KyCirranePane::KyCirranePane()
    : KyPane(tr("Cirrane")), d(std::make_unique<Private>())
{
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;

    d->returnButton = new QPushButton(this);
    d->returnButton->setObjectName(QStringLiteral("ReturnToCirrane"));
    connect(d->returnButton, &QPushButton::clicked, this, &KyCirranePane::returnToCirrane);
    if (help)
        help->setOnlineHelp(d->returnButton);

    d->textLabel = new QLabel(this);
    d->textLabel->setText(tr("To return to Cirrane, click this button or simply close the KAV Studio window"));
    d->textLabel->setAlignment(Qt::AlignHCenter);
    d->textLabel->setWordWrap(true);

    // Needs the button, so it comes after its creation; the geometry waits for the first resize
    // event.
    updatePixmap();
    setMinimumWidth(128);
    setMinimumHeight(140);
}

KyCirranePane::~KyCirranePane() = default;

void KyCirranePane::resizeEvent(QResizeEvent* event)
{
    KyPane::resizeEvent(event);
    updateLayout();
}

void KyCirranePane::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        updatePixmap();
    KyPane::changeEvent(event);
}

void KyCirranePane::returnToCirrane()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window)
        return;
    // The scene is paused before the window is asked to close; without a scene the window is
    // closed all the same.
    if (kyScene)
        kyScene->pause();
    window->close();
}

void KyCirranePane::updatePixmap()
{
    const QStyleOption option;
    const QPixmap pixmap =
        QApplication::style()->standardPixmap(QStyle::StandardPixmap(KyStyle::ReturnToCirranePixmap), &option);
    d->returnButton->setIcon(QIcon(pixmap));
    // A style without this picture yields a null pixmap, whose empty size would otherwise become
    // the icon size.
    if (!pixmap.isNull())
        d->returnButton->setIconSize(pixmap.size());
}

void KyCirranePane::updateLayout()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, nullptr);
    // Centres the button: at width 200, x is (200 - 118) / 2 = 41, and the text gets 200 - 82 =
    // 118. At an odd width such as 201 the division rounds down, so the text is one pixel wider
    // than the button.
    const int x = (width() - kyCirraneButtonWidth) / 2;
    d->returnButton->setGeometry(x, m, kyCirraneButtonWidth, kyCirraneButtonHeight);
    d->textLabel->setGeometry(x, m + kyCirraneButtonHeight, width() - 2 * x, height() - m - kyCirraneButtonHeight);
}
