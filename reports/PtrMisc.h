/*
 * Declares the calls a report makes in sequence: choose the destination, begin the job, set
 * columns if the defaults do not suit, print in reading order, and end the job, which delivers the
 * result. Columns set before BeginPrintJob are lost, because it puts the default ones back.
 */
#pragma once

#include "Outcome.h"

#include <QString>

#include <optional>

// The report output as the reports call it: free procedures on the program's one shared job
// (ReportJob::defaultJob()). A component that runs reports of its own makes a ReportJob.

void SetOutputMode(int mode);
// Call this after SetOutputMode, which sets the preview flag itself and would overwrite the
// choice.
void SetPreview(bool preview);
void BeginPrintJob(std::optional<bool> noPageCheck = std::nullopt);
Outcome EndPrintJob();

void PrintHeading(const QString &title, const QString &subtitle, const QString &dateLine);
void PrintSubHeading(const QString &text, double x = 0);
void PrintParagraph(const QString &text);
void PrintRule(int width, int before, int after);
void AddVerticalSpace(int pixels);
// Picked for a modifiable QString variable, which may be changed; literals, temporaries and const
// strings go to the overload below.
void PrintTableRow(const QString &label, QString &value, std::optional<int> style = std::nullopt);
void PrintTableRow(const QString &label, const QString &value, std::optional<int> style = std::nullopt);
void PrintWideTableRow(const QString &label, QString &value, std::optional<int> style = std::nullopt);
void PrintWideTableRow(const QString &label, const QString &value, std::optional<int> style = std::nullopt);
void PrintTableRowPair(const QString &label1, const QString &value1, const QString &label2, const QString &value2,
                       std::optional<int> style = std::nullopt);
void PrintColumnRow(const QString &a, const QString &b = QString(), const QString &c = QString(),
                    const QString &d = QString());
void PrintListRow(const QString &a, const QString &b = QString(), const QString &c = QString(),
                  const QString &d = QString(), const QString &e = QString());
void SetDefaultColumns();
void SetColumns(double f1, double f2, double f3, double f4);
void CheckPageBreak(int lines);

QString ReadHtmlPrefix();
QString ReadHtmlSuffix();
int ReadLeaderStyle();
Outcome SaveLeaderStyle(int style);
