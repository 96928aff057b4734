/*
 * Builds the two pages of an organization and moves their fields through OrganizationRecord, with
 * m_name as the key for loading, saving and the person editor. The base class frames both
 * directions: beginLoad precedes reading and showLoaded follows a success, while beginSave
 * precedes writing and showAfterSave follows whatever the result was.
 */
#include "OrganizationPane.h"

#include "EntityWindows.h"
#include "ExInits.h"
#include "OrganizationRecord.h"
#include "Translate.h"
#include "frmSelectValues.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

OrganizationPane::OrganizationPane(const QString &name, QWidget *pageParent, QObject *parent)
    : FieldPane(pageParent, parent), m_name(name)
{
    QWidget *profile = addPage(QStringLiteral("Organization"), QStringLiteral("Profile"),
                               QStringLiteral("Organization Profile Information"), 6);
    auto *grid = new QGridLayout(profile);
    grid->addWidget(captionLabel(profile, QStringLiteral("Billing Factor")), 0, 0);
    grid->addWidget(textBox(profile, QStringLiteral("txtBillingFactor"), 0, true, true), 1, 0);
    grid->addWidget(captionLabel(profile, QStringLiteral("Billing Code")), 2, 0);
    grid->addWidget(textBox(profile, QStringLiteral("txtBillingCode"), 0), 3, 0);
    // Captions and boxes alternate down column 1: code 1 takes rows 0 and 1, code 2 rows 2 and 3,
    // code 3 rows 4 and 5.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        grid->addWidget(captionLabel(profile, QStringLiteral("OrganizationCode") + n, QStringLiteral("lblOrganizationCode") + n),
                        2 * (i - 1), 1);
        grid->addWidget(textBox(profile, QStringLiteral("txtOrganizationCode") + n, 0), 2 * (i - 1) + 1, 1);
    }
    auto *persons = new QPushButton(QStringLiteral("Select Persons"), profile);
    persons->setObjectName(QStringLiteral("cmdOrgSelectPersons"));
    connect(persons, &QPushButton::clicked, this, &OrganizationPane::cmdOrgSelectPersons_Click);
    grid->addWidget(persons, 1, 2);
    grid->setColumnStretch(3, 1);
    // Row 6 lies below the last field and takes the spare height, which keeps the fields together
    // at the top.
    grid->setRowStretch(6, 1);

    QWidget *contact = addPage(QStringLiteral("Organization Contact"), QStringLiteral("Contact"),
                               QStringLiteral("Organization Contact Information"), 7);
    auto *form = new QGridLayout(contact);
    form->addWidget(captionLabel(contact, QStringLiteral("Last Name")), 0, 0);
    form->addWidget(textBox(contact, QStringLiteral("txtOrganizationLastName"), 0), 1, 0);
    form->addWidget(captionLabel(contact, QStringLiteral("First Name")), 0, 1);
    form->addWidget(textBox(contact, QStringLiteral("txtOrganizationFirstName"), 0), 1, 1);
    form->addWidget(captionLabel(contact, QStringLiteral("Phone")), 2, 0);
    form->addWidget(textBox(contact, QStringLiteral("txtOrganizationPhone"), 0), 3, 0);
    form->addWidget(captionLabel(contact, QStringLiteral("Ext.")), 2, 1);
    form->addWidget(textBox(contact, QStringLiteral("txtOrganizationExtension"), 0), 3, 1);
    form->addWidget(captionLabel(contact, QStringLiteral("Address")), 0, 2);
    // The loop number is also the grid row, so the three address lines sit in rows 1 to 3 under
    // the caption in row 0.
    for (int i = 1; i <= 3; ++i)
        form->addWidget(textBox(contact, QStringLiteral("txtOrganizationAddress%1").arg(i), 0), i, 2);
    form->setColumnStretch(2, 1);
    form->setRowStretch(4, 1);
}

Outcome OrganizationPane::load()
{
    Database *db = dbMain();
    // Returned before beginLoad, so a closed database leaves the pane's present state alone.
    if (!db)
        return Outcome::failed(QStringLiteral("The database is not open"));
    beginLoad();
    const Outcome loaded = OrganizationRecord(*db, m_name).load(m_fields);
    if (loaded)
        showLoaded();
    return loaded;
}

Outcome OrganizationPane::save()
{
    Database *db = beginSave();
    // No database from beginSave means nothing is to be written, which counts as success.
    if (!db)
        return Outcome::done();
    const Outcome saved = OrganizationRecord(*db, m_name).save(m_fields);
    // Called after a failed save too; the outcome is kept aside and returned unchanged.
    showAfterSave();
    return saved;
}

void OrganizationPane::cmdOrgSelectPersons_Click()
{
    // The editor lives for this call. It needs its mode and the organization's name before exec,
    // which blocks until the user closes it.
    frmSelectValues editor(m_pageParent ? m_pageParent->window() : nullptr);
    editor.Mode = EntityWindows::OrganizationPersons;
    editor.KeyName = m_name;
    editor.exec();
}

QString OrganizationPane::fieldCaption(const QString &control) const
{
    return OrganizationRecord::fieldCaption(control);
}

QString OrganizationPane::recordName() const
{
    // Translated first and filled in second, so the translation does not depend on the name.
    return Translate(QStringLiteral("the organization %1")).arg(caption());
}
