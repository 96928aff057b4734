/*
 * Shows the recorded pages of one print job in a window and sends them to the printer on demand.
 * The constructor builds the toolbar, a PreviewPage for each recorded page and two scroll bars,
 * then formLoad gives the window its size. Commands arrive in buttonClick, which changes
 * m_currentPage or prints, and showCurrentPage then brings the widgets and buttons into line with
 * that number. m_currentPage counts from 1, while m_pages and the recorded pages count from 0. A
 * resize works out the scroll bars afresh, and their values move the page widgets together.
 */
#include "frmPrintPreview.h"

#include "ErrorBox.h"
#include "GuiMiscUi.h"
#include "PreviewLayout.h"
#include "PreviewPage.h"
#include "Prompt.h"
#include "ReportPrinter.h"
#include "Twips.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {
class WindowPresenter : public PreviewPresenter
{
public:
    void show(PreviewDocument document) override
    {
        auto *window = new frmPrintPreview(std::move(document));
        // The pointer is kept nowhere after show(), so the window has to delete itself when it is
        // closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
};

// Drops any fraction of a twip before converting, so 1500.9 and 1500 both give 100 pixels at 15
// twips a pixel.
int px(double twips)
{
    return Twips::toPixels(int(twips));
}
} // namespace

frmPrintPreview::frmPrintPreview(PreviewDocument document, QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_document(std::move(document)),
      m_toolbar(new QToolBar(this)),
      m_counter(new QLabel(this)),
      m_vscroll(new QScrollBar(Qt::Vertical, this)),
      m_hscroll(new QScrollBar(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    // The title set here is also the one printPages hands to the printer.
    setWindowTitle(m_document.title.isEmpty() ? tr("Print Preview") : m_document.title);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_counter->setObjectName(QStringLiteral("Picture1"));
    m_vscroll->setObjectName(QStringLiteral("VScroll1"));
    m_hscroll->setObjectName(QStringLiteral("HScroll1"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setGeometry(0, 0, 100, px(PreviewLayout::PageTop));

    struct Button
    {
        const char *key;
        const char *tip;
        QStyle::StandardPixmap icon;
    };
    // The key decides what an entry becomes: null is the page counter, an empty string a
    // separator, anything else a button. The null test must stay first in the loop, since the next
    // test reads the key's first character.
    const Button buttons[] = {
        {"First", "First Page", QStyle::SP_MediaSkipBackward},
        {"Previous", "Previous Page", QStyle::SP_MediaSeekBackward},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Next", "Next Page", QStyle::SP_MediaSeekForward},
        {"Last", "Last Page", QStyle::SP_MediaSkipForward},
        {"", nullptr, QStyle::SP_CustomBase},
        {"PrintPage", "Print the Current Page", QStyle::SP_FileIcon},
        {"Print", "Print All Pages", QStyle::SP_DialogSaveButton},
    };
    for (const Button &button : buttons) {
        if (!button.key) {
            // The page counter stands in the third place, 1500 twips wide.
            m_counter->setFixedSize(px(1500), px(315));
            m_toolbar->addWidget(m_counter);
            continue;
        }
        if (!*button.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(button.key);
        QAction *action = m_toolbar->addAction(style()->standardIcon(button.icon), tr(button.tip));
        // showCurrentPage recognises the actions by this name when it enables and disables them.
        action->setObjectName(key);
        action->setToolTip(tr(button.tip));
        m_toolbar->widgetForAction(action)->setObjectName(key);
        connect(action, &QAction::triggered, this, [this, key] { buttonClick(key); });
    }

    for (int i = 0; i < m_document.pages.size(); ++i) {
        // The page widget gets a pointer into m_document.pages, so that list must not be changed
        // once the widgets exist.
        auto *page = new PreviewPage(&m_document.pages.at(i), i, this);
        connect(page, &PreviewPage::clicked, this, &frmPrintPreview::pageClicked);
        m_pages.append(page);
    }
    connect(m_vscroll, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(m_hscroll, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    // Comes last because it lays out the pages collected above.
    formLoad();
}

frmPrintPreview::~frmPrintPreview() = default;

PreviewPresenter &frmPrintPreview::presenter()
{
    // One presenter serves the whole program and is made on the first call, so a pointer to it
    // stays valid after this returns.
    static WindowPresenter windows;
    return windows;
}

void frmPrintPreview::formLoad()
{
    m_currentPage = 1;
    const QRect screenArea = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    // Full screen width and eight tenths of the height: on the fallback 1024 by 768 this gives
    // 1024 by 614.
    resize(screenArea.width(), screenArea.height() * 8 / 10);
    CenterForm(this);
    const int height = px(m_document.geometry.height);
    for (PreviewPage *page : m_pages) {
        page->setGeometry(0, px(PreviewLayout::PageTop), screenArea.width(), height);
        page->setVisible(page->index() == 0);
    }
}

bool frmPrintPreview::event(QEvent *event)
{
    // The base class handles the event first and its answer is what is returned; going back to
    // page 1 is an extra that does not change it.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        formActivate();
    return handled;
}

void frmPrintPreview::formActivate()
{
    m_currentPage = 1;
    showCurrentPage();
}

void frmPrintPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    formResize();
}

void frmPrintPreview::formResize()
{
    // A minimised window keeps its bars and scroll position as they are.
    if (isMinimized())
        return;
    m_toolbar->setGeometry(0, 0, width(), px(PreviewLayout::PageTop));
    const int pageWidth = int(m_document.geometry.scaleWidth);
    const int pageHeight = int(m_document.geometry.scaleHeight);
    for (PreviewPage *page : m_pages)
        page->setGeometry(0, px(PreviewLayout::PageTop), px(pageWidth), px(pageHeight));
    const PreviewLayout layout =
        PreviewLayout::compute(Twips::fromPixels(width()), Twips::fromPixels(height()), pageWidth, pageHeight);
    // Position and size are converted to pixels, but a bar's value, maximum and steps stay in
    // twips; scrolled() converts them.
    auto place = [](QScrollBar *bar, const PreviewLayout::Bar &spec) {
        if (spec.visible) {
            bar->setGeometry(px(spec.left), px(spec.top), px(spec.width), px(spec.height));
            // The value goes back to 0 before the maximum changes. Lowering the maximum first
            // would clamp an old value, say 5000 to 2520, and scroll the pages there on the way.
            bar->setValue(0);
            bar->setMaximum(spec.maximum);
            bar->setPageStep(spec.largeChange);
            // A tenth of a page step, 858 for 8580, but at least 1 so that the arrows still move
            // when the page step is below 10.
            bar->setSingleStep(std::max(1, spec.largeChange / 10));
            bar->show();
        } else {
            bar->hide();
            // A hidden bar must also read 0, because scrolled() uses both values and would
            // otherwise keep the pages shifted with no bar to bring them back.
            bar->setValue(0);
        }
    };
    place(m_hscroll, layout.horizontal);
    place(m_vscroll, layout.vertical);
    if (m_vscroll->isVisible())
        m_vscroll->raise();
    if (m_hscroll->isVisible())
        m_hscroll->raise();
}

void frmPrintPreview::scrolled()
{
    if (isMinimized())
        return;
    // At value 0 the pages stand at 420 twips, 28 pixels down; at 1500 they stand at -1080 twips,
    // 72 pixels above the window's top.
    for (PreviewPage *page : m_pages)
        page->move(-px(m_hscroll->value()), px(PreviewLayout::PageTop - m_vscroll->value()));
    // Takes the keyboard focus away from the bar that was just moved.
    m_toolbar->setFocus();
}

void frmPrintPreview::showCurrentPage()
{
    m_counter->setText(tr("Page %1 of %2").arg(m_currentPage).arg(PageCount()));
    // On a single page both flags are false, which disables the four move buttons.
    const bool notFirst = m_currentPage != 1;
    const bool notLast = m_currentPage != PageCount();
    for (QAction *action : m_toolbar->actions()) {
        const QString key = action->objectName();
        if (key == QLatin1String("First") || key == QLatin1String("Previous"))
            action->setEnabled(notFirst);
        else if (key == QLatin1String("Next") || key == QLatin1String("Last"))
            action->setEnabled(notLast);
    }
    // Starts at 1, so page 0 stays visible underneath. The pages share one position and size, so
    // the current one, raised below, covers it.
    for (int i = 1; i < m_pages.size(); ++i)
        m_pages.at(i)->hide();
    // value() gives null for an index outside the list, so a document with no pages shows none.
    if (PreviewPage *current = m_pages.value(m_currentPage - 1)) {
        current->show();
        current->raise();
    }
    // Raising the page put it above the bars and the toolbar, so they are raised again after it.
    // The toolbar goes last, and a page scrolled upwards slides beneath it.
    if (m_vscroll->isVisible())
        m_vscroll->raise();
    if (m_hscroll->isVisible())
        m_hscroll->raise();
    m_toolbar->raise();
    update();
}

void frmPrintPreview::buttonClick(const QString &key)
{
    // Busy is switched off on the last line, so no branch may return early.
    Prompt::instance().setBusy(true);
    if (key == QLatin1String("First")) {
        if (m_currentPage > 1)
            m_currentPage = 1;
    } else if (key == QLatin1String("Previous")) {
        if (m_currentPage >= 2)
            --m_currentPage;
    } else if (key == QLatin1String("Next")) {
        if (m_currentPage < PageCount())
            ++m_currentPage;
    } else if (key == QLatin1String("Last")) {
        if (m_currentPage < PageCount())
            m_currentPage = PageCount();
    } else if (key == QLatin1String("PrintPage")) {
        // The range is zero-based and includes both ends; page 2 is sent as 1 to 1. Printing
        // leaves m_currentPage alone.
        printPages(m_currentPage - 1, m_currentPage - 1);
    } else if (key == QLatin1String("Print")) {
        printPages(0, PageCount() - 1);
    }
    // Runs for an unknown key too, which changes nothing but still refreshes the counter and
    // buttons.
    showCurrentPage();
    Prompt::instance().setBusy(false);
}

// The recorded pages go to the printer as they are: the same drawing the preview shows, at
// the printer's own resolution.
void frmPrintPreview::printPages(int first, int last)
{
    // mid() takes a length, hence the + 1: pages 0 to 3 give four, and 0 to -1, from an empty
    // document, gives none.
    const QList<RecordedPage> pages = m_document.pages.mid(first, last - first + 1);
    const Outcome outcome = ReportPrinter::current().print(pages, windowTitle());
    if (outcome.isFailed())
        HandleError(FromOutcome(outcome), QStringLiteral("Print Preview"), QStringLiteral("Print"),
                    QStringLiteral("Printing"));
}

void frmPrintPreview::pageClicked(int index)
{
    // The index counts from 0, so a click on the third page says "2 Clicked".
    Prompt::instance().message(QStringLiteral("%1 Clicked").arg(index), Prompt::Ok);
}
