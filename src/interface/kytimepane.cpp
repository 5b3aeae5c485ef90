/*
 * Lets the user read and change the scene's time in frames while the scene itself counts in ticks.
 * An entry runs from the event filter to its field's handler, which checks it, multiplies it by
 * the time step and sets it on the scene; the buttons go through KyTimeCommands instead. The way
 * back is separate: a scene signal marks one value dirty and refresh divides it by the time step
 * into its field. A rejected entry uses the same path, marking its own value dirty so that refresh
 * restores the scene's number. Geometry is set by hand in doLayout, with updateMinSize reserving
 * the room.
 */
#include "interface/kytimepane.h"

#include "base/kyapp.h"
#include "base/kytimerange.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "interface/kybarbutton.h"
#include "interface/kybuttonbar.h"
#include "interface/kyhelpmgr.h"
#include "interface/kypanesettings.h"
#include "interface/kytimecommands.h"
#include "interface/kytimelinewgt.h"
#include "style/kystyle.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QIcon>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Labels and fields share this width, and the literal offsets in doLayout (40, 80, 120, 160, 200)
// are multiples of it, so the two change together.
constexpr int kyFieldWidth = 40;
constexpr int kyButtonWidth = 32;
// Below this width the fields get a row of their own between the time line and the buttons.
constexpr int kyWideLayout = 800;
constexpr int kyAdvancedMinWidth = 470;
// The bar items that only the advanced view shows.
constexpr int kyAdvancedItems[] = {3, 4, 5, 6, 9, 10, 11, 12, 14, 15, 16, 17};

// The cast passes the style's own pixmap numbers through Qt's standardPixmap, so the icon depends
// on the widget's current style and has to be fetched again when that changes.
QIcon kyTimeIcon(const QWidget* widget, KyStyle::CustomPixmap pixmap)
{
    return QIcon(widget->style()->standardPixmap(QStyle::StandardPixmap(pixmap), nullptr, widget));
}

// A field's entry as a decimal number.
int kyEntry(const QLineEdit* field, bool& number)
{
    return field->text().toInt(&number, 10);
}

// Whether a tick count computed in 64 bits is a time the scene can hold.
bool kyFitsTime(qint64 ticks)
{
    return ticks >= std::numeric_limits<KyTime>::min() && ticks <= std::numeric_limits<KyTime>::max();
}

// Blocking the field's signals keeps a number written by the pane from being announced as a text
// change.
void kySetField(QLineEdit* field, qint64 value)
{
    const QSignalBlocker blocker(field);
    field->setText(QString::number(value));
}

} // namespace

// The widgets are bare pointers because they are created with the pane as parent and Qt deletes
// them with it; Private only keeps them at hand.
struct KyTimePane::Private
{
    KyTimeLineWgt* timeLine = nullptr;
    QLabel* totalLabel = nullptr;
    QLabel* rangeLabel = nullptr;
    QLabel* currentLabel = nullptr;
    QLabel* fpsLabel = nullptr;
    QLineEdit* totalFrames = nullptr;
    QLineEdit* currentFrame = nullptr;
    QLineEdit* playStart = nullptr;
    QLineEdit* playEnd = nullptr;
    QLineEdit* fps = nullptr;
    KyBarButton* loop = nullptr;
    KyBarButton* playPause = nullptr;
    KyBarButton* skipToEnd = nullptr;
    KyBarButton* skipToStart = nullptr;
    KyBarButton* deleteKeys = nullptr;
    KyBarButton* addKey = nullptr;
    KyBarButton* nextFrame = nullptr;
    KyBarButton* prevFrame = nullptr;
    KyBarButton* nextKey = nullptr;
    KyBarButton* prevKey = nullptr;
    KyButtonBar* buttonBar = nullptr;
    QIcon playIcon;
    QIcon pauseIcon;
    QIcon loopIcon;
    QIcon noLoopIcon;
    // All four flags start set, so the first refresh that finds a scene with a valid step fills
    // every field.
    bool timeDirty = true;
    bool timeStepDirty = true;
    bool playRangeDirty = true;
    bool animRangeDirty = true;
    // Starts true, although the pane opens in the simple view, so that the constructor's
    // setAdvancedView(false) passes the check for an unchanged value and really hides the items.
    bool advancedView = true;
    // The handler of each field, for its Return and its loss of focus.
    QHash<QObject*, void (KyTimePane::*)()> handlers;
};

KyTimePane::KyTimePane()
    : KyPane(tr("Timeline")), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
    auto* validator = new (std::nothrow) QIntValidator(this);
    d->timeLine = new (std::nothrow) KyTimeLineWgt(this, "Timeline");
    if (!validator || !d->timeLine)
        throw QStringLiteral("Out of Memory");

    const auto makeLabel = [this](const QString& text) {
        auto* label = new (std::nothrow) QLabel(text, this);
        if (!label)
            throw QStringLiteral("Out of Memory");
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // Each field is registered in handlers under its own address, which is how eventFilter tells
    // the fields from other watched objects and finds the member function to run.
    const auto makeField = [this, validator, bh](const char* name, void (KyTimePane::*handler)()) {
        auto* field = new (std::nothrow) QLineEdit(this);
        if (!field)
            throw QStringLiteral("Out of Memory");
        field->setObjectName(QLatin1String(name));
        field->setAlignment(Qt::AlignCenter);
        field->setValidator(validator);
        field->setMaximumSize(kyFieldWidth, bh);
        // Return is caught by the pane's filter: the field's own signal stays silent for an
        // emptied text, which must be put back as well.
        field->installEventFilter(this);
        d->handlers.insert(field, handler);
        return field;
    };
    // The order of creation is the order of the keyboard focus.
    d->totalLabel = makeLabel(tr("Total:"));
    d->totalFrames = makeField("TotalFrames", &KyTimePane::setTotalFrames);
    d->rangeLabel = makeLabel(tr("Range:"));
    d->playStart = makeField("PlayStart", &KyTimePane::setPlayStart);
    d->playEnd = makeField("PlayEnd", &KyTimePane::setPlayEnd);
    d->fpsLabel = makeLabel(tr("FPS:"));
    d->fps = makeField("FPS", &KyTimePane::setFPS);
    d->currentLabel = makeLabel(tr("Current:"));
    d->currentFrame = makeField("CurrentFrame", &KyTimePane::setCurrentFrame);

    d->buttonBar = new (std::nothrow) KyButtonBar(this, "TimelineButtonBar");
    if (!d->buttonBar)
        throw QStringLiteral("Out of Memory");
    const auto makeButton = [this, bh](const char* name, void (KyTimePane::*slot)()) {
        auto* button = new (std::nothrow) KyBarButton(this, name);
        if (!button)
            throw QStringLiteral("Out of Memory");
        button->setMaximumSize(kyButtonWidth, bh);
        connect(button, &QAbstractButton::clicked, this, slot);
        return button;
    };
    d->loop = makeButton("Loop", &KyTimePane::loop);
    d->playPause = makeButton("PlayPause", &KyTimePane::playPause);
    d->skipToEnd = makeButton("SkipToEnd", &KyTimePane::fastForward);
    d->skipToStart = makeButton("SkipToStart", &KyTimePane::rewind);
    d->deleteKeys = makeButton("DeleteKeys", &KyTimePane::delKeys);
    d->addKey = makeButton("AddKey", &KyTimePane::addKeys);
    d->nextFrame = makeButton("NextFrame", &KyTimePane::stepForward);
    d->prevFrame = makeButton("PrevFrame", &KyTimePane::stepBack);
    d->nextKey = makeButton("NextKey", &KyTimePane::stepForwardKey);
    d->prevKey = makeButton("PrevKey", &KyTimePane::stepBackKey);

    // Left to right; the numbers name the items for showing and hiding.
    KyButtonBar* bar = d->buttonBar;
    bar->addWidget(d->loop, 1);
    bar->addSeparator(KyButtonBar::RightDivider, 2);
    bar->addWidget(d->skipToStart, 7);
    bar->addSeparator(KyButtonBar::RightDivider, 8);
    bar->addWidget(d->prevKey, 9);
    bar->addSeparator(KyButtonBar::RightDivider, 10);
    bar->addWidget(d->prevFrame, 11);
    bar->addSeparator(KyButtonBar::RightDivider, 12);
    bar->addWidget(d->playPause, 13);
    // The numbers pair each button with one divider. Up to the play button the divider follows its
    // button (1 and 2, 7 and 8, 9 and 10, 11 and 12); from here on it comes first and has the
    // higher number (15 and 14, 17 and 16). kyAdvancedItems lists both halves of a pair, so hiding
    // a button leaves no stray divider.
    bar->addSeparator(KyButtonBar::LeftDivider, 15);
    bar->addWidget(d->nextFrame, 14);
    bar->addSeparator(KyButtonBar::LeftDivider, 17);
    bar->addWidget(d->nextKey, 16);
    bar->addSeparator(KyButtonBar::LeftDivider, 19);
    bar->addWidget(d->skipToEnd, 18);
    bar->addSeparator(KyButtonBar::LeftDivider, 6);
    bar->addWidget(d->deleteKeys, 5);
    bar->addSeparator(KyButtonBar::LeftDivider, 4);
    bar->addWidget(d->addKey, 3);

    // Has to come after all labels, fields and bar items exist, since it hides them by pointer and
    // by number. What stays is loop, skip to start, play and skip to end.
    setAdvancedView(false);

    // Each change slot sets only its own dirty flag, so a signal rewrites just the fields that
    // depend on it.
    if (kyScene) {
        connect(kyScene, &KyScene::timeChanged, this, &KyTimePane::changeTime);
        connect(kyScene, &KyScene::timeStepChanged, this, &KyTimePane::changeTimeStep);
        connect(kyScene, &KyScene::playRangeChanged, this, &KyTimePane::changePlayRange);
        connect(kyScene, &KyScene::animRangeChanged, this, &KyTimePane::changeAnimRange);
        connect(kyScene, &KyScene::playbackStarted, this, &KyTimePane::updatePlayBtn);
        connect(kyScene, &KyScene::playbackFinished, this, &KyTimePane::updatePlayBtn);
        connect(kyScene, &KyScene::loopPlaybackChanged, this, &KyTimePane::updateLoopBtn);
    }
    updateIcons();

    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 d->loop, d->playPause, d->skipToEnd, d->skipToStart, d->deleteKeys, d->addKey, d->nextFrame,
                 d->prevFrame, d->nextKey, d->prevKey, d->totalFrames, d->currentFrame, d->playStart,
                 d->playEnd, d->fps})
            help->setOnlineHelp(widget);
    }
}

// The unique_ptr's deleter needs the complete Private, which the header only declares.
KyTimePane::~KyTimePane() = default;

bool KyTimePane::isAdvancedView() const
{
    return d->advancedView;
}

// Widgets and bar items are switched first, then the sizes: updateMinSize and doLayout read the
// time line's minimum height, which showAnimRange has just changed. The signal goes out last, when
// the new layout stands.
void KyTimePane::setAdvancedView(bool onOff)
{
    if (onOff == d->advancedView)
        return;
    d->advancedView = onOff;
    for (QWidget* widget : std::initializer_list<QWidget*>{d->totalLabel, d->rangeLabel, d->currentLabel,
                                                            d->fpsLabel, d->totalFrames, d->currentFrame,
                                                            d->playStart, d->playEnd, d->fps})
        widget->setVisible(onOff);
    d->timeLine->showAnimRange(onOff);
    for (int item : kyAdvancedItems) {
        if (onOff)
            d->buttonBar->showItem(item);
        else
            d->buttonBar->hideItem(item);
    }
    updateMinSize();
    doLayout();
    emit advancedViewChanged(onOff);
}

void KyTimePane::refresh()
{
    // Leaving early keeps the dirty flags set, so the values are still written by a later refresh
    // that finds a scene and a positive step. The step is a divisor below, hence the test against
    // 0.
    if (!kyScene)
        return;
    const KyTime step = kyScene->getTimeStep();
    if (step <= 0)
        return;
    // Every other field is a tick count divided by the step, so a new step makes all of them stale
    // even though their ticks did not move.
    if (d->timeStepDirty) {
        kySetField(d->fps, kyTicksPerSecond / step);
        d->timeDirty = d->playRangeDirty = d->animRangeDirty = true;
    }
    if (d->timeDirty)
        kySetField(d->currentFrame, kyScene->getTime() / step);
    if (d->playRangeDirty) {
        const KyTimeRange range = kyScene->getPlayRange();
        kySetField(d->playStart, range.start / step);
        kySetField(d->playEnd, range.end / step);
    }
    if (d->animRangeDirty) {
        const KyTimeRange range = kyScene->getAnimRange();
        // Both ends of the range count as frames, hence the 1 added: from tick 0 to 19800 at a
        // step of 200 there are 99 steps but 100 frames. The subtraction is done in 64 bits
        // because a range with a negative start can be longer than KyTime holds.
        kySetField(d->totalFrames, (qint64(range.end) - range.start) / step + 1);
    }
    d->timeDirty = d->timeStepDirty = d->playRangeDirty = d->animRangeDirty = false;
}

void KyTimePane::restoreSettings(const KyPaneSettings& settings)
{
    // Without a stored value the pane falls back to the simple view.
    setAdvancedView(settings.getBoolValue(QStringLiteral("AdvancedView"), false));
}

void KyTimePane::saveSettings(KyPaneSettings& settings) const
{
    settings.setBoolValue(QStringLiteral("AdvancedView"), d->advancedView);
}

void KyTimePane::showEvent(QShowEvent* event)
{
    KyPane::showEvent(event);
    refresh();
}

void KyTimePane::resizeEvent(QResizeEvent* event)
{
    // The width decides between one and two rows, so the minimum size and the positions are both
    // worked out anew on each resize.
    KyPane::resizeEvent(event);
    updateMinSize();
    doLayout();
}

void KyTimePane::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::StyleChange)
        updateIcons();
    KyPane::changeEvent(event);
}

// Runs a field's handler on loss of focus and on either Enter key. The focus event is passed on
// afterwards, since the field itself must still see it; other keys go through untouched for normal
// editing.
bool KyTimePane::eventFilter(QObject* watched, QEvent* event)
{
    const auto handler = d->handlers.constFind(watched);
    if (handler == d->handlers.constEnd())
        return KyPane::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        (this->*handler.value())();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            (this->*handler.value())();
            // Taken here, so the confirmation runs its handler once.
            return true;
        }
    }
    return KyPane::eventFilter(watched, event);
}

// Keeps the range's start and moves its end. An entry of 100 with a start of 0 and a step of 200
// gives an end of 99 * 200 = 19800, which refresh reads back as 100. An entry below 1 is turned
// down because the range holds at least its first frame.
void KyTimePane::setTotalFrames()
{
    bool number = false;
    const int n = kyEntry(d->totalFrames, number);
    if (!kyScene)
        return;
    if (!number || n < 1) {
        d->animRangeDirty = true;
        refresh();
        return;
    }
    const KyTime step = kyScene->getTimeStep();
    const KyTime start = kyScene->getAnimRange().start;
    // Multiplied in 64 bits, so a large entry cannot overflow before kyFitsTime has judged it.
    const qint64 end = start + qint64(n - 1) * step;
    if (!kyFitsTime(end)) {
        d->animRangeDirty = true;
        refresh();
        return;
    }
    // Opened only after all checks, so a rejected entry leaves the undo stack alone.
    KyUndoStackHold hold;
    kyScene->setAnimRange(KyTimeRange(start, KyTime(end)));
    hold.accept(tr("Total Frames Change"));
}

// Keeps the range's end and moves its start, which may reach the end but not pass it: with the end
// at frame 100, an entry of 150 becomes 100.
void KyTimePane::setPlayStart()
{
    bool number = false;
    int n = kyEntry(d->playStart, number);
    if (!kyScene)
        return;
    if (!number || n < 0) {
        d->playRangeDirty = true;
        refresh();
        return;
    }
    const KyTime step = kyScene->getTimeStep();
    const KyTime end = kyScene->getPlayRange().end;
    // The cap also bounds the product below: n times the step stays within the end's own size,
    // which is why this handler needs no kyFitsTime test.
    n = std::min(n, int(end / step));
    KyUndoStackHold hold;
    kyScene->setPlayRange(KyTimeRange(KyTime(qint64(n) * step), end));
    hold.accept(tr("Play Range Start Change"));
}

// Mirrors setPlayStart: the start stays, and an entry before it is raised to it, so with the start
// at frame 10 both 3 and -5 become 10. There is no upper limit but the one of KyTime, so the
// product has to be tested.
void KyTimePane::setPlayEnd()
{
    bool number = false;
    int n = kyEntry(d->playEnd, number);
    if (!kyScene)
        return;
    const KyTime step = kyScene->getTimeStep();
    const KyTime start = kyScene->getPlayRange().start;
    if (number)
        n = std::max(n, int(start / step));
    // Like the other fields, an entry that is no number is put back at once.
    if (!number || !kyFitsTime(qint64(n) * step)) {
        d->playRangeDirty = true;
        refresh();
        return;
    }
    KyUndoStackHold hold;
    kyScene->setPlayRange(KyTimeRange(start, KyTime(qint64(n) * step)));
    hold.accept(tr("Play Range End Change"));
}

// Confines the entry to the play range: with frames 10 to 50, an entry of 70 goes to 50 and one of
// 3 to 10. Moving the current time is not an undo step, unlike the edits of ranges and rate.
void KyTimePane::setCurrentFrame()
{
    bool number = false;
    const int entered = kyEntry(d->currentFrame, number);
    if (!kyScene)
        return;
    if (!number || entered < 0) {
        d->timeDirty = true;
        refresh();
        return;
    }
    const KyTime step = kyScene->getTimeStep();
    const KyTimeRange range = kyScene->getPlayRange();
    // std::clamp requires its upper bound not to lie below the lower one; the inner max guarantees
    // that even for a play range whose end precedes its start.
    const int n = std::clamp(entered, int(range.start / step), std::max(int(range.start / step), int(range.end / step)));
    // Written back here so that the field shows the confined number without depending on a signal
    // from the scene.
    if (n != entered)
        kySetField(d->currentFrame, n);
    kyScene->setTime(KyTime(qint64(n) * step));
}

void KyTimePane::setTimeCode()
{
}

// The scene stores ticks per frame, so the rate is turned into a step by integer division and the
// field may read back differently. If a second had 4800 ticks, an entry of 1000 would give a step
// of 4, shown by refresh as 1200.
void KyTimePane::setFPS()
{
    bool number = false;
    const int n = kyEntry(d->fps, number);
    if (!kyScene)
        return;
    // Above one frame a tick the step would be 0, which the scene refuses.
    if (!number || n < 1 || n > kyTicksPerSecond) {
        d->timeStepDirty = true;
        refresh();
        return;
    }
    KyUndoStackHold hold;
    kyScene->setTimeStep(kyTicksPerSecond / n);
    hold.accept(tr("FPS Change"));
}

// Like the other button slots, this only issues the command. The icon is not touched here; it
// follows when the scene reports loopPlaybackChanged.
void KyTimePane::loop()
{
    KyTimeCommands::toggleLoop();
}

void KyTimePane::playPause()
{
    KyTimeCommands::playPause();
}

void KyTimePane::fastForward()
{
    KyTimeCommands::skipToPlayRangeEnd();
}

void KyTimePane::rewind()
{
    KyTimeCommands::skipToPlayRangeStart();
}

void KyTimePane::stepForward()
{
    KyTimeCommands::stepFrame(true);
}

void KyTimePane::stepForwardKey()
{
    KyTimeCommands::skipToNextKey();
}

void KyTimePane::stepBack()
{
    KyTimeCommands::stepFrame(false);
}

void KyTimePane::stepBackKey()
{
    KyTimeCommands::skipToPrevKey();
}

void KyTimePane::delKeys()
{
    KyTimeCommands::deleteKeys();
}

void KyTimePane::addKeys()
{
    KyTimeCommands::addKeys();
}

// The flag is set before refresh and cleared only by a refresh that gets through, so a change that
// arrives while the step is invalid is not lost.
void KyTimePane::changeTime()
{
    d->timeDirty = true;
    refresh();
}

void KyTimePane::changeTimeStep()
{
    d->timeStepDirty = true;
    refresh();
}

void KyTimePane::changePlayRange()
{
    d->playRangeDirty = true;
    refresh();
}

void KyTimePane::changeAnimRange()
{
    d->animRangeDirty = true;
    refresh();
}

// Serves both the start and the end of playback, so it asks the scene instead of relying on which
// signal came. The icon shows what a click will do: pause while playing, play otherwise.
void KyTimePane::updatePlayBtn()
{
    d->playPause->setIcon(kyScene && kyScene->isPlaying() ? d->pauseIcon : d->playIcon);
}

void KyTimePane::updateLoopBtn(bool onOff)
{
    d->loop->setIcon(onOff ? d->loopIcon : d->noLoopIcon);
}

// The loop and play icons are kept in pairs because their buttons switch between them later; the
// other buttons have one icon each and get it directly. Runs from the constructor once the buttons
// exist, and again on a style change.
void KyTimePane::updateIcons()
{
    d->loopIcon = kyTimeIcon(this, KyStyle::TimeLoopPixmap);
    d->noLoopIcon = kyTimeIcon(this, KyStyle::TimeNoLoopPixmap);
    d->playIcon = kyTimeIcon(this, KyStyle::TimePlayPixmap);
    d->pauseIcon = kyTimeIcon(this, KyStyle::TimePausePixmap);
    d->skipToStart->setIcon(kyTimeIcon(this, KyStyle::TimeBeginPixmap));
    d->prevKey->setIcon(kyTimeIcon(this, KyStyle::TimeBackKeyPixmap));
    d->prevFrame->setIcon(kyTimeIcon(this, KyStyle::TimeBackFramePixmap));
    d->nextFrame->setIcon(kyTimeIcon(this, KyStyle::TimeForwardFramePixmap));
    d->nextKey->setIcon(kyTimeIcon(this, KyStyle::TimeForwardKeyPixmap));
    d->skipToEnd->setIcon(kyTimeIcon(this, KyStyle::TimeEndPixmap));
    d->deleteKeys->setIcon(kyTimeIcon(this, KyStyle::TimeDeleteKeyPixmap));
    d->addKey->setIcon(kyTimeIcon(this, KyStyle::TimeAddKeyPixmap));
    // The two state buttons show the scene's state, also before its first change.
    updateLoopBtn(kyScene && kyScene->isLoopingEnabled());
    updatePlayBtn();
}

// Adds up the rows the layout needs. With a margin of 4, a button height of 20 and a time line of
// 50, one row takes 50 + 8 + 20 + 4 = 82 and two rows take 50 + 8 + 48 = 106.
void KyTimePane::updateMinSize()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
    const QSize line = d->timeLine->minimumSize();
    const int oneRow = line.height() + 2 * m + bh + m;
    const int twoRows = line.height() + 2 * m + 2 * (bh + m);
    if (!d->advancedView)
        setMinimumSize(line.width() + 2 * m, oneRow);
    else if (width() < kyWideLayout)
        setMinimumSize(kyAdvancedMinWidth, twoRows);
    else
        setMinimumSize(height() >= twoRows ? kyAdvancedMinWidth : line.width() + 2 * m, oneRow);
}

// Places everything by hand, hidden fields included, so they stand in the right place when the
// advanced view shows them.
void KyTimePane::doLayout()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int bh = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int w = width();
    const int h = height();
    const int th = d->timeLine->minimumSize().height();
    const bool wide = w >= kyWideLayout;
    d->timeLine->setGeometry(m, m, w - 2 * m, th);
    // In a wide pane the fields share the bottom row with the buttons; in a narrow one they sit
    // right below the time line and leave the bottom to the bar.
    const int y = wide ? h - bh - m : th + 2 * m;
    const auto place = [y, bh](QWidget* widget, int x) { widget->setGeometry(x, y, kyFieldWidth, bh); };
    // The first five widgets are laid from the left edge, the other four from the right. One
    // margin separates widgets of a group and two separate the groups, so the play range's label
    // starts at 4 * m + 80 where the total field ends at 2 * m + 80.
    place(d->totalLabel, m);
    place(d->totalFrames, 2 * m + 40);
    place(d->rangeLabel, 4 * m + 80);
    place(d->playStart, 5 * m + 120);
    place(d->playEnd, 6 * m + 160);
    place(d->fps, w - m - 40);
    place(d->fpsLabel, w - 2 * m - 80);
    place(d->currentFrame, w - 4 * m - 120);
    place(d->currentLabel, w - 5 * m - 160);
    const QSize bar = d->buttonBar->minimumSize();
    // In a wide pane the bar is centred between the right edge of the play end field (6 * m + 160
    // + 40) and the left edge of the current label. With a margin of 4 and a width of 1000 that is
    // 224 to 820, so a bar of 300 starts at 224 + 298 - 150 = 372.
    const int left = wide ? 6 * m + 200 : 0;
    const int right = wide ? w - 5 * m - 160 : w;
    d->buttonBar->setGeometry(left + (right - left) / 2 - bar.width() / 2, h - bar.height(), bar.width(), bar.height());
}
