#pragma once

#include "FieldPane.h"

// The pages of an organization: its profile (billing factor and code, three free codes, the
// persons who belong to it) and its contact (name, telephone, address). Every field is
// text; a save writes those that changed.
class OrganizationPane : public FieldPane
{
    Q_OBJECT
public:
    OrganizationPane(const QString &name, QWidget *pageParent, QObject *parent);

    Outcome load() override;
    Outcome save() override;
    QString caption() const override { return m_name; }
    QString recordName() const override;

public slots:
    // The link editor of the persons who belong to the organization, modal.
    void cmdOrgSelectPersons_Click();

protected:
    QString fieldCaption(const QString &control) const override;

private:
    QString m_name;
};
