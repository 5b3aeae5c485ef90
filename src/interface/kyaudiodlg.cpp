#include "interface/kyaudiodlg.h"

#include "base/kyapp.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "fileio/kyaudioclip.h"
#include "fileio/kyfileio.h"
#include "fileio/kymultimediamgr.h"
#include "fileio/kywinaudioclip.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

struct KyAudioDlg::Private
{
    QLineEdit* file = nullptr;
    QLineEdit* startFrame = nullptr;
    QPushButton* browse = nullptr;
    QPushButton* play = nullptr;
    QPushButton* clear = nullptr;
    // The clip of the last successful browse, held by a reference of the dialog's own: the scene
    // takes a reference of its own when Accept hands it over.
    KyAudioClip* loaded = nullptr;
    // What Accept hands to the scene: the scene's clip, the loaded one or none.
    KyAudioClip* chosen = nullptr;

    void dropLoaded()
    {
        if (loaded)
            loaded->unref();
        loaded = nullptr;
    }
};

namespace {

// A plain row of widgets, spaced by the style's margin.
QHBoxLayout* kyAudioDlgRow(QWidget* box, int m)
{
    auto* row = new QWidget(box);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m);
    box->layout()->addWidget(row);
    return layout;
}

} // namespace

KyAudioDlg::KyAudioDlg(QWidget* parent)
    : KyBasicDialog(parent, "Audio Options"), d(std::make_unique<Private>())
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int h = KyStyle::metric(KyStyle::ButtonHeight, this);
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;
    setWindowTitle(tr("Audio Options"));

    auto* box = new QGroupBox(tr("Current Audio File :"), this);
    new QVBoxLayout(box);

    QHBoxLayout* fileRow = kyAudioDlgRow(box, m);
    d->file = new QLineEdit(box);
    d->file->setObjectName(QStringLiteral("AudioFile"));
    d->file->setReadOnly(true);
    fileRow->addWidget(d->file);
    d->browse = new QPushButton(tr("..."), box);
    // The field's name as well, so that both share one help entry.
    d->browse->setObjectName(QStringLiteral("AudioFile"));
    KyStyle::fixSize(d->browse, 30, h);
    fileRow->addWidget(d->browse);

    QHBoxLayout* playRow = kyAudioDlgRow(box, m);
    d->play = new QPushButton(tr("&Play"), box);
    d->play->setObjectName(QStringLiteral("AudioPlay"));
    playRow->addWidget(d->play);
    d->clear = new QPushButton(tr("C&lear"), box);
    d->clear->setObjectName(QStringLiteral("AudioClear"));
    playRow->addWidget(d->clear);

    QHBoxLayout* frameRow = kyAudioDlgRow(box, m);
    frameRow->addWidget(new QLabel(tr("Start Audio on Frame :"), box));
    d->startFrame = new QLineEdit(box);
    d->startFrame->setObjectName(QStringLiteral("AudioStartFrame"));
    KyStyle::fixSize(d->startFrame, 50, h);
    d->startFrame->setAlignment(Qt::AlignCenter);
    frameRow->addWidget(d->startFrame);
    frameRow->addStretch(1);

    addWidget(box, 100);
    connect(d->browse, &QPushButton::clicked, this, &KyAudioDlg::browse);
    connect(d->play, &QPushButton::clicked, this, &KyAudioDlg::play);
    connect(d->clear, &QPushButton::clicked, this, &KyAudioDlg::clear);

    // Also before any showing: a dialog that is answered without being shown must hand the scene
    // its own clip and frame back, not take them away.
    takeScene();

    const QSize hint = minimumSizeHint();
    resize(qMax(hint.width(), 300), qMax(hint.height(), 100));
    setFixedHeight(height());

    if (help) {
        for (QWidget* widget : {static_cast<QWidget*>(d->file), static_cast<QWidget*>(d->browse),
                                static_cast<QWidget*>(d->play), static_cast<QWidget*>(d->clear),
                                static_cast<QWidget*>(d->startFrame)})
            help->setOnlineHelp(widget);
    }
}

KyAudioDlg::~KyAudioDlg()
{
    if (d->chosen)
        d->chosen->pause();
    d->dropLoaded();
}

void KyAudioDlg::showClip()
{
    if (!d->chosen)
        d->file->setText(tr("<None>"));
    else if (d->chosen->getFilename().isEmpty())
        d->file->setText(tr("<Unnamed>"));
    else
        d->file->setText(KyFileIO::getShortFileName(d->chosen->getFilename()));
}

void KyAudioDlg::takeScene()
{
    d->chosen = kyScene ? kyScene->getAudio() : nullptr;
    showClip();
    d->startFrame->setText(QString::number(kyScene ? kyScene->getAudioStartFrame() : 0));
}

void KyAudioDlg::showEvent(QShowEvent* event)
{
    takeScene();
    KyBasicDialog::showEvent(event);
}

void KyAudioDlg::browse()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyMultiMediaMgr* media = kyApp ? kyApp->getMultiMediaMgr() : nullptr;
    if (!window || !media)
        return;
    QString name;
    if (!window->doAudioClipOpenDialog(name, this, QString()))
        return;
    // Loaded into a clip of its own: a file that fails keeps the earlier choice and its name.
    auto* clip = new (std::nothrow) KyWinAudioClip();
    if (!clip)
        throw QStringLiteral("Out of Memory");
    clip->ref();
    if (media->importAudioClip(name, clip, -1) != 0) {
        clip->unref();
        return;
    }
    d->dropLoaded();
    d->loaded = clip;
    d->chosen = clip;
    showClip();
}

void KyAudioDlg::play()
{
    if (!d->chosen)
        return;
    d->chosen->reset();
    d->chosen->play();
}

void KyAudioDlg::clear()
{
    if (d->chosen)
        d->chosen->pause();
    d->chosen = nullptr;
    showClip();
}

void KyAudioDlg::apply()
{
    if (!kyScene)
        return;
    KyUndoStackHold hold;
    const int frame = d->startFrame->text().trimmed().toInt();
    kyScene->setAudio(d->chosen, frame);
    hold.accept(tr("Audio Clip Change"));
    // The scene holds its own reference now.
    if (d->chosen && d->chosen == d->loaded)
        d->dropLoaded();
}
