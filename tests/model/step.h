#pragma once

#include "tests/model/catalogue.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace model {

// A message box the program showed during a step.
struct Box {
    std::string caption;
    std::string text;
    bool question = false; // more than an Ok button
    bool yesNoCancel = false;
    // How many descriptions Import copied, when the box tells that.
    std::optional<int> copiedCount;
};

// One typing, tick or choice that wrote a field, as the user saw it.
struct Write {
    std::string table;
    std::string column;
    std::string widget; // the control's object name
    Value value;        // what the control held afterwards, as the field takes it
    std::string shown;  // the control's text afterwards
    Value original;     // the field's value before: the value that was read
    std::string marker; // the typed text's marker, or ""
    bool typing = true; // typed text, not a tick or a choice from a list
};

// What the driver did in one step and what the oracle needs to judge it.
struct Step {
    int number = 0;
    std::string what;
    std::vector<Box> boxes;

    std::vector<Write> writes;
    std::set<std::string> declines; // tables whose pending edit the user declined
    std::set<std::string> posts;    // tables whose Post button was clicked
    std::set<std::string> cancels;  // tables whose Cancel button was clicked
    std::set<std::string> inserts;  // tables whose Insert button was clicked
    // A confirmed Delete: the table and the key of the row it was on.
    std::optional<std::pair<std::string, Key>> deleted;

    bool listMove = false;   // a row picked in the description list
    bool listLetter = false; // a letter typed into the description list
    std::optional<Key> listRowBefore;
    bool closeCancelled = false;

    bool import = false;
    std::optional<Key> picked; // the list's row when Import was chosen

    bool programEnded = false;
    bool dictionaryPendingBefore = false;

    bool errorShown() const {
        for (const Box& b : boxes)
            if (!b.question && !b.copiedCount)
                return true;
        return false;
    }
    bool asked() const {
        for (const Box& b : boxes)
            if (b.yesNoCancel)
                return true;
        return false;
    }
};

} // namespace model
