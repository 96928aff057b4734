#pragma once

#include "RecordedPage.h"

#include <QList>
#include <QString>

// The pages of a finished preview job, with the page size they were laid out on.
struct PreviewDocument
{
    PageGeometry geometry;
    QList<RecordedPage> pages;
    QString title; // the preview window's title; empty for the usual one
};

// Where a preview job goes when it ends: the program installs the preview window
// (reports/ui), which shows each document in a new window of its own. Until one is installed
// the document is dropped.
class PreviewPresenter
{
public:
    virtual ~PreviewPresenter();

    virtual void show(PreviewDocument document) = 0;

    static PreviewPresenter &instance();
    // Installs `presenter` (not owned); nullptr goes back to the default.
    static void setInstance(PreviewPresenter *presenter);
};
