#pragma once

#include "FieldPane.h"
#include "SelectRecord.h"

// The pages of a location (a row of Asset): its profile with the restriction buttons, its
// costs, its place on the floor plans and its telephone connection. A save writes the
// fields that changed; a new default extension that other locations carry too is warned
// about. The location is found by its number, or by its name in the location list.
class LocationPane : public FieldPane
{
    Q_OBJECT
public:
    LocationPane(const SelectRecord::Key &key, QWidget *pageParent, QObject *parent);

    Outcome load() override;
    Outcome save() override;
    QString caption() const override { return m_key.name; }
    QString recordName() const override;

public slots:
    // 0 the standard notes, 1 the automatic notes, 3 the space types, 4 the areas of the
    // location, each in its editor, modal.
    void cmdRestrict_Click(int index);

protected:
    QString fieldCaption(const QString &control) const override;

private:
    int assetNumber() const;

    SelectRecord::Key m_key;
};
