/*
 * Lays out two wizard pages by fixed rectangles, fills them with text and carries an author's data
 * in and out of three line edits. The constructor creates the widgets first and then calls
 * languageChange, which writes the visible texts and therefore needs each label and page to exist.
 * The wizard keeps no author of its own: setAuthor copies the strings into the fields, and
 * getAuthor builds a new object from whatever the fields hold at that moment. Help texts, tool
 * tips and the help button's shortcut are set once, at construction.
 */
#include "interface/kysetupwizard.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWizardPage>

#include <new>

// Plain pointers to the pages and their widgets. The widgets belong to their Qt parents; the
// record itself is deleted by the wizard's destructor.
struct KySetupWizard::Private
{
    QWizardPage* authorInfo = nullptr;
    // -1 until addPage has given the page its id.
    int authorPage = -1;
    QLabel* authorBrief = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* name = nullptr;
    QLabel* emailLabel = nullptr;
    QLineEdit* email = nullptr;
    QLabel* websiteLabel = nullptr;
    QLineEdit* website = nullptr;
    QLabel* authorDescriptive = nullptr;
    QWizardPage* categorySelection = nullptr;
    int categoryPage = -1;
    QLabel* categoryDescription = nullptr;
    QCheckBox* useCategoryView = nullptr;
};

namespace {

// Makes a child of the page at a fixed place; the pages have no layout, so the rectangles are page
// coordinates and do not follow a resize. A failed allocation is thrown as a QString, which a
// caller has to catch by that type.
template<typename Widget>
Widget* kyWizardWidget(QWidget* page, const char* name, const QRect& geometry)
{
    auto* widget = new (std::nothrow) Widget(page);
    if (!widget)
        throw QStringLiteral("Out of Memory");
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QWizardPage* kyWizardPage(QWizard* wizard, const char* name)
{
    auto* page = new (std::nothrow) QWizardPage(wizard);
    if (!page)
        throw QStringLiteral("Out of Memory");
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

// An alignment marks a block of running text, which also gets word wrap. Without one the label
// keeps its defaults, as the three field captions do; their right alignment comes from the markup
// set in languageChange.
QLabel* kyWizardLabel(QWidget* page, const char* name, const QRect& geometry, Qt::Alignment alignment = {})
{
    QLabel* label = kyWizardWidget<QLabel>(page, name, geometry);
    if (alignment) {
        label->setWordWrap(true);
        label->setAlignment(alignment);
    }
    return label;
}

} // namespace

KySetupWizard::KySetupWizard(QWidget* parent, Qt::WindowFlags flags)
    : QWizard(parent, flags)
{
    d = new (std::nothrow) Private;
    if (!d)
        throw QString::fromLatin1("Out of Memory");
    setObjectName(QStringLiteral("KySetupWizard"));
    // Each step may be null, for instance before the main window exists; the wizard then comes up
    // without the what's-this shortcut or the online help texts.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyActionMgr* actions = window ? window->getActionMgr() : nullptr;
    KyAction* whatsThis = actions ? actions->findAction(QStringLiteral("KyWhatsThisAction")) : nullptr;
    KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr;

    d->authorInfo = kyWizardPage(this, "AuthorInfo");
    d->authorBrief = kyWizardLabel(d->authorInfo, "m_authorBriefLabel", {20, 0, 460, 60}, Qt::AlignVCenter);
    // The three rows are 30 pixels apart, at y 70, 100 and 130; captions span x 80 to 130 and the
    // edits start at 150.
    d->nameLabel = kyWizardLabel(d->authorInfo, "m_authorNameLabel", {80, 70, 50, 20});
    d->name = kyWizardWidget<QLineEdit>(d->authorInfo, "m_authorNameEdit", {150, 70, 240, 20});
    d->emailLabel = kyWizardLabel(d->authorInfo, "m_authorEmailLabel", {80, 100, 50, 20});
    d->email = kyWizardWidget<QLineEdit>(d->authorInfo, "m_authorEmailEdit", {150, 100, 240, 20});
    d->websiteLabel = kyWizardLabel(d->authorInfo, "m_authorWebsiteLabel", {80, 130, 50, 20});
    d->website = kyWizardWidget<QLineEdit>(d->authorInfo, "m_authorWebsiteEdit", {150, 130, 240, 20});
    d->authorDescriptive = kyWizardLabel(d->authorInfo, "m_authorDescriptiveLabel", {20, 170, 460, 120}, Qt::AlignTop);
    // QWizard numbers added pages upward from 0, so this page gets 0 and the category page 1, and
    // they are shown in that order.
    d->authorPage = addPage(d->authorInfo);

    d->categorySelection = kyWizardPage(this, "CategorySelection");
    d->categoryPage = addPage(d->categorySelection);
    d->categoryDescription =
        kyWizardLabel(d->categorySelection, "m_categoryDescriptionLabel", {20, 0, 460, 60}, Qt::AlignVCenter);
    d->useCategoryView = kyWizardWidget<QCheckBox>(d->categorySelection, "useCategoryViewCheckBox", {20, 505, 266, 30});
    d->useCategoryView->setChecked(false);

    // Must follow the creation of the widgets, since it writes to them through the record. Called
    // from the constructor, it runs this class's version even when a subclass overrides it.
    languageChange();
    // The size is a lower bound in each direction: a minimum hint of 520 x 400 gives 520 x 603.
    resize(QSize(507, 603).expandedTo(minimumSizeHint()));

    // Hidden, it still takes the what's-this key while the wizard runs.
    setOption(QWizard::HaveHelpButton, false);
    QAbstractButton* helpButton = button(QWizard::HelpButton);
    helpButton->hide();
    // The style's own pixmap id is passed through Qt's enumeration. A style that does not know it
    // may return a null pixmap, which is why the icon size is set only after a check.
    const QPixmap pixmap = style()->standardPixmap(QStyle::StandardPixmap(KyStyle::WhatsThisSmallPixmap), nullptr, this);
    helpButton->setIcon(QIcon(pixmap));
    if (!pixmap.isNull())
        helpButton->setIconSize(pixmap.size() / pixmap.devicePixelRatio());
    helpButton->setFixedHeight(KyStyle::metric(KyStyle::ButtonHeight, this));
    if (whatsThis) {
        // The action's present shortcut comes first; its default accelerator is used only while it
        // has none.
        const QKeySequence key = whatsThis->shortcut().isEmpty() ? whatsThis->getDefaultAccel() : whatsThis->shortcut();
        helpButton->setShortcut(key);
        connect(helpButton, &QAbstractButton::clicked, whatsThis, &QAction::trigger);
    }

    // Ties each input widget to its two texts, so that the loop below treats the four alike. The
    // tool tip is set even when there is no help manager.
    struct HelpText
    {
        QWidget* widget;
        const char* whatsThis;
        const char* toolTip;
    } const texts[] = {
        {d->name,
         "<b>Name:</b><br/> Enter your name here.<br/> This should be the name by which the KAV community will "
         "recognize you.",
         "Enter your name here"},
        {d->email,
         "<b>Email:</b><br/> Enter your email address here.<br/> This should be the email address at which KAV "
         "community members may reach you.",
         "Enter your email address here"},
        {d->website,
         "<b>Website:</b><br/> Enter your web site URL here.<br/> This should be your home page, or a page with "
         "information about your KAV creations.",
         "Enter your web site URL here"},
        {d->useCategoryView,
         "<b>Use My Current View:</b><br/> Check this box to use your existing content view<br/> instead of the "
         "Category view.",
         "Check this box to use your existing content view."},
    };
    for (const HelpText& text : texts) {
        if (help)
            help->setOnlineHelp(text.widget, QString(), QString(), QString::fromLatin1(text.whatsThis), QString());
        text.widget->setToolTip(QString::fromLatin1(text.toolTip));
    }
}

// Frees the record only. The pages and their widgets go afterwards, when the base classes delete
// the wizard's children.
KySetupWizard::~KySetupWizard()
{
    delete d;
}

int KySetupWizard::getAuthorPageId() const
{
    return d->authorPage;
}

int KySetupWizard::getCategoryPageId() const
{
    return d->categoryPage;
}

// Copies the strings and keeps no pointer, so later typing does not reach the author passed in;
// the caller has to fetch the result with getAuthor.
void KySetupWizard::setAuthor(const KyAuthor* author)
{
    d->name->setText(author ? author->getName() : QString());
    d->email->setText(author ? author->getEmail() : QString());
    d->website->setText(author ? author->getUrl() : QString());
}

// Takes the texts as typed, empty ones included, and makes another object at each call.
KyAuthor* KySetupWizard::getAuthor() const
{
    return new KyAuthor(d->name->text(), d->email->text(), d->website->text());
}

bool KySetupWizard::useCategoryView() const
{
    return false;
}

// Can run again at any time: it overwrites the window title, page titles and labels, and leaves
// what the user typed in the line edits alone.
void KySetupWizard::languageChange()
{
    setWindowTitle(tr("KAV Studio Setup Wizard"));
    d->authorInfo->setTitle(tr("Author Information"));
    d->authorBrief->setText(tr("If you would like to enter this information later, you may do so within the "
                               "\"Edit>Preferences>General\" menu."));
    d->websiteLabel->setText(tr("<p align=\"right\">Website:</p>"));
    d->emailLabel->setText(tr("<p align=\"right\">Email:</p>"));
    d->nameLabel->setText(tr("<p align=\"right\">Name:</p>"));
    d->authorDescriptive->setText(tr(
        "<B>Details:</B><BR>The information that you enter here will be added to every KAV Studio file you save and "
        "will then be visible in the content library pane. This feature enables content creators to add their own "
        "information to files that they share or sell, and allows users to see who created the content in their "
        "library, who they can contact for questions and where to go for more information about the item. All "
        "fields in the authorship information are optional, if you want to change this information again in the "
        "future, it can be found in the 'Edit->Preferences' menu under the 'Author Info' tab."));
    d->categorySelection->setTitle(tr("Category View"));
    d->categoryDescription->setText(tr("KAV Studio has a new way of organizing your content!  The <b>Category "
                                       "View</b> allows you to organize your content the way you want.  No more "
                                       "strict Runtime folder requirements."));
    d->useCategoryView->setText(tr("Use my existing content view"));
}
