/*
 * A push button that holds one current image and pops up a menu rebuilt from the image manager at
 * each opening. A press runs showMenu(), the menu fills itself through updateMenu() just before it
 * appears, and the number of the chosen action goes to selectItem(), which resolves it to an image
 * and emits selectionChanged(). selectImage() and setIndeterminate() set the display from the
 * program's side without that signal. A change of text through refreshText() also renews the size
 * hint.
 */
#include "interface/kyimagemenu.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "interface/kymenubuttonpainter.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"
#include "render/kytexturepicker.h"
#include "style/kystyle.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyleOptionButton>

#include <new>

struct KyImageMenu::Private
{
    KyTSharedPointer<KyTexture> current;
    // Takes precedence over the current image in the text but leaves that image in place; only
    // selectImage() clears it.
    bool indeterminate = false;
    bool minimised = false;
    QMenu* menu = nullptr;
    QSize sizeHint;
};

KyImageMenu::KyImageMenu(QWidget* parent, const char* name)
    : QPushButton(parent)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    if (name)
        setObjectName(QString::fromUtf8(name));
    d->menu = new (std::nothrow) QMenu(this);
    if (!d->menu)
        throw QStringLiteral("Out of Memory");
    connect(this, &QPushButton::pressed, this, &KyImageMenu::showMenu);
    connect(d->menu, &QMenu::aboutToShow, this, &KyImageMenu::updateMenu);
    connect(d->menu, &QMenu::triggered, this, [this](QAction* action) { selectItem(action->data().toInt()); });
    setFocusPolicy(Qt::StrongFocus);
    computeSizeHint();
}

KyImageMenu::~KyImageMenu() = default;

QSize KyImageMenu::sizeHint() const
{
    return d->sizeHint;
}

// A text 60 pixels wide gives a hint 80 wide at the control height; minimised, the button is a
// fixed square of that height whatever its text.
void KyImageMenu::computeSizeHint()
{
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    if (d->minimised) {
        d->sizeHint = QSize(h, h);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        d->sizeHint = QSize(fontMetrics().horizontalAdvance(text()) + 20, h);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    updateGeometry();
}

// The size hint is recomputed here because it depends on the width of the text.
void KyImageMenu::refreshText()
{
    if (d->indeterminate)
        setText(tr("<Multiple>"));
    else if (d->current)
        setText(d->current->objectName());
    else
        setText(tr("None"));
    computeSizeHint();
}

void KyImageMenu::setIndeterminate()
{
    d->indeterminate = true;
    refreshText();
}

void KyImageMenu::setMinimized(bool onOff)
{
    if (d->minimised == onOff)
        return;
    d->minimised = onOff;
    computeSizeHint();
    update();
}

void KyImageMenu::selectImage(const KyTexture* image)
{
    const QSignalBlocker blocker(this);
    // Leaving "<Multiple>" shows the image even when it is the one held before.
    const bool wasIndeterminate = d->indeterminate;
    d->indeterminate = false;
    if (image != d->current) {
        d->current = const_cast<KyTexture*>(image);
        refreshText();
    } else if (wasIndeterminate) {
        refreshText();
    }
}

KyTexture* KyImageMenu::currentImage() const
{
    return d->current;
}

bool KyImageMenu::isMinimized() const
{
    return d->minimised;
}

bool KyImageMenu::getIndeterminate() const
{
    return d->indeterminate;
}

void KyImageMenu::showMenu()
{
    // exec() runs its own event loop, so selectItem() has already handled the choice when it
    // returns.
    d->menu->exec(mapToGlobal(rect().bottomLeft()));
    // The release went to the menu.
    setDown(false);
}

void KyImageMenu::updateMenu()
{
    // The menu owns its actions, so this also deletes those of the last opening.
    d->menu->clear();
    if (KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr) {
        // Picker 2 gets pickerIdBase + 2 while image 2 gets plain 2, so one number tells
        // selectItem() both the kind of entry and its index.
        for (int i = 0; i < KyImageMgr::getNumTexturePickers(); ++i)
            d->menu->addAction(KyImageMgr::getTexturePickerDescription(i))->setData(pickerIdBase + i);
        d->menu->addSeparator();
        for (int i = 0; i < images->getNumImages(); ++i) {
            const KyTexture* image = images->getImage(i);
            // Images without a file name are left out but the numbers are not closed up: if image
            // 1 is skipped, the entries carry 0 and 2, which are still manager indexes.
            if (image && !image->getFilename().isEmpty())
                d->menu->addAction(image->objectName())->setData(i);
        }
    }
    refreshText();
}

void KyImageMenu::selectItem(int id)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    if (!images)
        return;
    KyTexture* candidate = d->current;
    if (id >= pickerIdBase) {
        const std::unique_ptr<KyTexturePicker> picker(KyImageMgr::getTexturePicker(id - pickerIdBase));
        if (!picker)
            return;
        const QString path = picker->getTexturePath(d->current);
        // An empty path leaves everything as it was, unlike the path "none", which chooses no
        // image.
        if (path.isEmpty())
            return;
        if (path.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
            candidate = nullptr;
        } else {
            candidate = images->getImage(path);
            // A path that gives no image keeps the map the user had.
            if (!candidate) {
                const QString message = tr("Unable to use the image \"%1\".").arg(path);
                kyApp->statusLine(message, false);
                kyApp->warning(message);
                return;
            }
        }
    } else {
        // The manager warns about an index it does not hold; no image there is no choice.
        candidate = images->getImage(id);
        if (!candidate)
            return;
    }
    // While "<Multiple>" shows, every choice changes what the button stands for.
    if (candidate == d->current && !d->indeterminate)
        return;
    // Written directly, since refreshText() would still give "<Multiple>" while the indeterminate
    // flag is set.
    setText(candidate ? candidate->objectName() : tr("None"));
    // Stored before the signal, so that a slot asking currentImage() gets the new choice.
    d->current = candidate;
    emit selectionChanged(candidate);
}

void KyImageMenu::showEvent(QShowEvent* event)
{
    // Picks up a name the image was given while the button was not shown.
    refreshText();
    QPushButton::showEvent(event);
}

void KyImageMenu::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    KyMenuButtonPainter::paint(*this, option, KyStyle::metric(KyStyle::PropertyControlHeight, this), !d->minimised);
}
