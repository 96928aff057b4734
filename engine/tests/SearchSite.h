#pragma once

// The site of the search tests: the reservation test site plus places in areas and of
// space types, persons with their search wishes, stored search profiles, and an asset list
// loaded from the site for the names.

#include "ReferenceLists.h"
#include "ReservationSite.h"

class SearchSite : public ReservationSite
{
public:
    // A place (or, with `place` false, equipment) in `area` of `eventType`; either may be empty.
    void place(int id, const QString &name, const QString &area, const QString &eventType, bool place = true)
    {
        addAsset(*db, {.id = id, .name = name, .location = place});
        if (!area.isEmpty())
            addAssetArea(*db, id, area);
        if (!eventType.isEmpty())
            addAssetEventType(*db, id, eventType);
    }
    // A person with an own asset, a search profile, an event type and up to three areas.
    void seeker(const QString &last, const QString &first, int asset, const QString &profile,
                const QString &eventType, const QStringList &areas = {})
    {
        addPerson(*db, {.last = last, .first = first, .eventType = eventType, .searchProfile = profile, .asset = asset, .area = areas.value(0), .area2 = areas.value(1), .area3 = areas.value(2)});
    }
    // One stored step of a search profile; an empty event type or area is no wish.
    void step(const QString &profile, int priority, int asset, const QString &eventType, const QString &area)
    {
        addProfileStep(*db, {.profile = profile, .priority = priority, .asset = asset, .eventType = eventType, .area = area});
    }
    // The asset list of the site, for names in both directions.
    ReferenceLists &lists()
    {
        m_lists.setDatabase(db.get());
        m_lists.LoadAssets();
        return m_lists;
    }

private:
    ReferenceLists m_lists;
};

inline bool StartSearchSite(std::unique_ptr<SearchSite> &site, ScriptedPrompt *&prompt)
{
    site = std::make_unique<SearchSite>();
    prompt = &site->prompt();
    return site->isValid();
}

// The prompts the script did not expect; the site and the prompt are gone afterwards.
inline QString FinishSearchSite(std::unique_ptr<SearchSite> &site, ScriptedPrompt *&prompt)
{
    const QString problems = prompt ? prompt->problems().join(u'\n') : QString();
    prompt = nullptr;
    site.reset();
    return problems;
}

// What a search found; when it failed, a value no test expects, naming the failure.
inline int Found(const Result<int> &result)
{
    return result.valueOr(-99);
}
inline QList<int> Found(const Result<QList<int>> &result)
{
    return result.valueOr({-99});
}
inline QStringList Found(const Result<QStringList> &result)
{
    return result.valueOr({QStringLiteral("failed: ") + result.reason()});
}
