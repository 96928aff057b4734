#pragma once

#include "ProfileReportWindow.h"

// "Personal Profile Report": the directory of every person, to the chosen destination.
class frmProfileReport : public ProfileReportWindow
{
    Q_OBJECT

public:
    explicit frmProfileReport(QWidget *parent = nullptr);

protected:
    Outcome runReport(ReportJob &job, Database &db) override;
};
