#pragma once

#include "LocatorList.h"
#include "LocatorModel.h"
#include "Position.h"

#include <QList>
#include <QString>

#include <optional>

namespace Locator {

// wherabout's main window without its controls: the tabs and the list each shows, the entry
// picked from a list, which toolbar commands apply to it, and the two caption lines each
// command writes. The window shows what this decides and keeps only its controls.
class LocatorWindowModel
{
public:
    using Item = LocatorModel::Item;

    // The toolbar's commands, in the order of its buttons.
    enum class Command : int {
        Office = 1,
        Assistant,
        Storage,
        Phones,
        Information,
        Print,
        Reserve,
        Vacate,
        Help,
    };

    // One tab of the strip, in the strip's order.
    struct Tab
    {
        QString caption; // empty for the tabs shown by a picture
        int list = 0;    // LocatorList
        QString tip;
    };

    // The toolbar buttons that apply to the entry just picked.
    struct Applies
    {
        bool office = false; // the entry has an office
        bool assistant = false;
        bool storage = false;
        bool phones = false;
        bool information = false;
    };

    // A place to mark on the floor plan and the name written beside it.
    struct Place
    {
        QString name;
        Position position;
    };

    explicit LocatorWindowModel(const LocatorModel &model) : m_model(model) {}

    static QList<Tab> tabs();

    // The list of the tab on show; the first tab's until another is chosen.
    int list() const { return m_list; }
    void setList(int list) { m_list = list; }
    // The entries a list shows, in list order; of two entries with one name the first
    // stands for both.
    QList<Item> listed(int list) const;

    // The entry of that name in the list on show becomes the current one; a name the list
    // does not hold keeps the entry before. False when no entry is current.
    bool pick(const QString &name);
    Item current() const { return m_current; }
    // Whether the current list is one of persons (the self-service buttons apply).
    bool showsPersons() const { return LocatorList::isPersons(m_list); }
    Applies applies() const;
    // The location of the current entry's office; null when it has none or it is unknown.
    Item office() const;

    // Office, Assistant or Storage: writes the captions and answers the place to mark;
    // none when the entry's place is not known. Phones and Information write the entry's
    // name as the caption.
    std::optional<Place> run(Command command);

    // The caption panel's two lines.
    QString strLabel1, strLabel2;
    QString caption() const { return strLabel1 + QLatin1Char('\n') + strLabel2; }

private:
    std::optional<Place> placeOf(int asset) const;

    const LocatorModel &m_model;
    int m_list = LocatorList::Conferences;
    Item m_current;
};

} // namespace Locator
