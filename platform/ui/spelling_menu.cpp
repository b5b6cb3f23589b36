/*
 * Builds the spelling items for one unknown word in a list and then puts them into the menu in one
 * step, above what it already holds. Suggestions go back to the caller through `replace`, while
 * the other two choices act on the dictionary directly.
 */
#include "platform/ui/spelling_menu.h"

#include "platform/ui/spelling_dictionary.h"

#include <QAction>
#include <QMenu>

namespace platform::ui {

namespace {

constexpr int mostSuggestions = 8;

} // namespace

// The reference is writable: a text changed here shows in every menu built afterwards.
SpellingMenuTexts& spellingMenuTexts() {
    static SpellingMenuTexts texts;
    return texts;
}

void addSpellingActions(QMenu& menu, SpellingDictionary& dictionary, const QString& word,
                        const std::function<void(const QString&)>& replace) {
    // In an empty menu there is nothing to insert before, and a null action makes insertActions()
    // append.
    QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().first();
    QList<QAction*> items;
    const QStringList suggestions = dictionary.suggestions(word);
    for (const QString& s : suggestions.mid(0, mostSuggestions)) {
        auto* item = new QAction(s, &menu);
        item->setObjectName("spellingSuggestion");
        item->setEnabled(bool(replace));
        if (replace)
            QObject::connect(item, &QAction::triggered, &menu, [replace, s] { replace(s); });
        items << item;
    }
    const SpellingMenuTexts& texts = spellingMenuTexts();
    if (suggestions.isEmpty()) {
        auto* none = new QAction(texts.noSuggestions, &menu);
        none->setEnabled(false);
        items << none;
    }
    auto* ignore = new QAction(texts.ignore, &menu);
    ignore->setObjectName("spellingIgnore");
    // With the dictionary as context the connection ends when it is destroyed, so the captured
    // reference is not used after that.
    QObject::connect(ignore, &QAction::triggered, &dictionary,
                     [&dictionary, word] { dictionary.ignore(word); });
    auto* add = new QAction(texts.addToDictionary, &menu);
    add->setObjectName("spellingAdd");
    QObject::connect(add, &QAction::triggered, &dictionary,
                     [&dictionary, word] { dictionary.addToPersonal(word); });
    items << ignore << add;
    auto* separator = new QAction(&menu);
    separator->setSeparator(true);
    items << separator;
    menu.insertActions(first, items);
}

} // namespace platform::ui
