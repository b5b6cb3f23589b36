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
    bool error = false; // shown with the error icon
    // Asked what to do with an edit whose row another user changed or deleted.
    bool conflict = false;
    // How many descriptions Import copied, when the box tells that.
    std::optional<int> copiedCount;
    // The table the last update sent before the box named: a conflict
    // question is about the edit that update tried to store.
    std::string lastUpdated;
};

// One typing, tick or choice that wrote a field, as the user did it.
struct Write {
    std::string table;
    std::string column;
    std::string widget; // the control's object name
    // What the action sent, as the field must take it: the typed text as
    // the control keeps it, the value ticked or picked.
    Value value;
    std::string expectedShown; // what the control must show afterwards
    std::string shown;         // what it showed
    Value original;            // the field's value before
    std::string marker;        // the typed text's marker, or ""
    bool typing = true;        // typed text, not a tick or a choice from a list
};

// The keeper's answer when another user changed or deleted the row being
// stored: show what is stored (drop mine), store mine over it, decide later.
enum class Conflict { Theirs, Mine, Later };

// What the driver did in one step and what the oracle needs to judge it.
struct Step {
    int number = 0;
    Conflict conflictAnswer = Conflict::Later;
    std::string what;
    std::vector<Box> boxes;

    std::vector<Write> writes;
    std::set<std::string> declines; // tables whose pending edit the user declined
    std::set<std::string> posts;    // tables whose Post was clicked or keyed
    std::set<std::string> cancels;  // tables whose Cancel was clicked or keyed
    std::set<std::string> inserts;  // tables whose Insert was clicked or keyed
    // A confirmed Delete: the table and the key of the row it was on.
    std::optional<std::pair<std::string, Key>> deleted;
    bool deleteAsked = false;   // Delete was pressed: its question may come
    bool detailTouched = false; // a detail list was typed into or its buttons used

    bool listMove = false;   // a row picked in the description list
    bool listLetter = false; // a letter typed into the description list
    bool listRebuilt = false; // a filter, the find box or a title built the list anew
    std::optional<Key> listRowBefore;
    std::optional<Key> editorRowBefore;

    bool closing = false; // the catalogue window was closed: its question may come
    bool closeCancelled = false;
    bool dictionaryClosing = false; // the dictionaries window was to close: its question may come
    bool ending = false; // the program was to end: its question may come
    bool programEnded = false;
    bool dictionaryPendingBefore = false;
    bool loggingIn = false;

    bool import = false;
    bool importYes = false;       // Import's question was answered "Tak"
    bool importCancelled = false; // Cancel was pressed in Import's progress window
    std::optional<Key> picked;    // the list's row when Import was chosen

    // Print or PDF of the description or the list: nothing may move or be
    // stored; `printFile` must then hold the result unless a box said why.
    bool print = false;
    bool printNeedsDescription = false;
    std::string printFile;

    // Faults that struck inside this step's operations, and whether the
    // server was kept away during it.
    std::vector<std::string> struck;
    bool serverAway = false;

    bool errorShown() const {
        for (const Box& b : boxes)
            if (b.error || (!b.question && !b.copiedCount))
                return true;
        return false;
    }
    // An error other than a conflict the keeper settled by storing his edit.
    bool failureShown() const {
        for (const Box& b : boxes)
            if ((b.error || (!b.question && !b.copiedCount)) &&
                !(b.conflict && conflictAnswer == Conflict::Mine))
                return true;
        return false;
    }
    bool conflictShown() const {
        for (const Box& b : boxes)
            if (b.conflict)
                return true;
        return false;
    }
    bool asked() const {
        for (const Box& b : boxes)
            if (b.yesNoCancel)
                return true;
        return false;
    }
    bool faultInside() const { return !struck.empty() || serverAway; }
};

} // namespace model
