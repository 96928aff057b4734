#pragma once

#include "PreviewPresenter.h"

#include <QList>
#include <QWidget>

#include <memory>

class PreviewPage;
class QLabel;
class QScrollBar;
class QToolBar;

// The print preview: the pages of one previewed job, one at a time, with a toolbar to move
// between them and to print the page shown or all pages on the current printer. A new window
// is made for every previewed job; it lives on its own until the user closes it.
//
// Measures follow the page geometry in twips (15 to a pixel): the pages start 420 twips down,
// below the toolbar band; the scroll bars are 255 twips thick. Every activation shows page 1
// again, every resize puts the pages back at the top left.
class frmPrintPreview : public QWidget
{
    Q_OBJECT

public:
    explicit frmPrintPreview(PreviewDocument document, QWidget *parent = nullptr);
    ~frmPrintPreview() override;

    int PageCount() const { return int(m_pages.size()); }
    int CurrentPage() const { return m_currentPage; }
    PreviewPage *picPage(int index) const { return m_pages.value(index); }

    // The toolbar's command by its key: "First", "Previous", "Next", "Last", "PrintPage",
    // "Print"; any other key does nothing.
    void buttonClick(const QString &key);

    // Opens each finished preview job in a window of its own.
    static PreviewPresenter &presenter();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void formLoad();
    void formActivate();
    void formResize();
    void showCurrentPage();
    void scrolled();
    void pageClicked(int index);
    void printPages(int first, int last);

    PreviewDocument m_document;
    QList<PreviewPage *> m_pages;
    int m_currentPage = 1;
    QToolBar *m_toolbar;
    QLabel *m_counter;
    QScrollBar *m_vscroll;
    QScrollBar *m_hscroll;
};
