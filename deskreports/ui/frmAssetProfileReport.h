#pragma once

#include "ProfileReportWindow.h"

// "Location Profile Report": the reference sheet of every location, to the chosen
// destination.
class frmAssetProfileReport : public ProfileReportWindow
{
    Q_OBJECT

public:
    explicit frmAssetProfileReport(QWidget *parent = nullptr);

protected:
    Outcome runReport(ReportJob &job, Database &db) override;
};
