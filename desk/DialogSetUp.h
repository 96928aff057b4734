#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one set-up puts into the reservation dialog, as plain values the window applies.
// A value left empty (std::nullopt) is one the set-up leaves as the controls hold it.
struct DialogSetUp
{
    struct Tab
    {
        QString key;     // the untranslated text: the tab's key and tag
        QString caption; // translated
        QString toolTip; // translated
    };
    struct Calendar
    {
        bool shown = true;
        QDate selected;
        QDate earliest;
        QDate latest;
    };
    struct Slider
    {
        std::optional<int> value;
        std::optional<bool> enabled;
        bool shown = false;
    };

    // Refused: `message` (translated) is shown with the exclamation icon and the dialog
    // hides; an empty message was already said (the engine's "not found").
    bool refused = false;
    QString message;

    // The person the reservation is for, where the set-up chooses it (a new reservation, one
    // from a wait-list entry, a move): the dialog's names of the person from then on.
    struct Person
    {
        QString lastName;
        QString firstName;
    };
    std::optional<Person> person;

    QString caption;
    QList<Tab> tabs;
    Calendar from;
    Calendar through;
    Slider start;
    Slider end;
    bool permanent = false;
    bool permanentEnabled = true;

    // Attributes page.
    std::optional<QString> name;
    std::optional<QString> eventType;
    std::optional<QString> organization;
    std::optional<QStringList> searchItems; // "Search Profile": the profile names
    std::optional<QString> search;
    // Location page.
    std::optional<QStringList> criteria; // "Search Criteria": one line per criterion
    std::optional<QString> criterion;
    std::optional<QStringList> areaItems;
    std::optional<QString> areaSearch;
    std::optional<QStringList> eventItems;
    std::optional<QString> eventSearch;
    std::optional<QString> assetName; // "Loc. Choice"; empty: the commit searches a free one
};
