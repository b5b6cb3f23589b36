#pragma once

#include "tests/model/catalogue.h"
#include "tests/model/step.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace test_support {
class PrivateServer;
}

namespace model {

// What a run stored, as the oracle judged it.
struct Stored {
    int posts = 0; // steps that asked for a store: Post, a move over a change, Yes
    int edits = 0;
    int inserts = 0;
    int deletes = 0;
    int copies = 0;
    int total() const { return edits + inserts + deletes + copies; }
};

// Keeps its own account of what the catalogue must hold and judges the
// program after every step: the database, the controls, the lists and the
// messages. Its expectation comes from the account and what the user did,
// never from what the program or the database holds. A judgement is ""
// when all is well, else what differed.
class Oracle {
public:
    Oracle(test_support::PrivateServer& server, Catalogue start);

    // The second client writes through this, so the account includes it.
    Catalogue& catalogue() { return catalogue_; }
    // Notes where a typed marker came from, for the messages.
    void noteMarker(const std::string& marker, const std::string& origin);
    // The keeper who logged in: his institutes decide what may be stored.
    void loggedIn(const User& user);

    // Pending edits that the step ended are judged stored or declined
    // first; then the database, the messages, the controls and the lists.
    std::string judge(const Step& step);

    bool dictionaryPending() const;
    const Stored& stored() const { return stored_; }

private:
    struct Pending {
        bool insert = false;
        std::optional<Key> key;    // the row edited
        std::optional<Key> master; // the description a new detail row belongs to
        std::map<std::string, Write> typed;
        bool modified = false;
        int since = 0;
        // A new row an earlier post may have stored, as the program could
        // not tell: found in the database since.
        std::optional<Key> landed;
    };
    // A write whose outcome the program said it could not tell: the server
    // may yet store it, once, until the program decides it.
    struct Untold {
        std::string table;
        std::optional<Key> key; // the row changed or deleted; none: a new row
        Row values;             // what it sets
        bool remove = false;
        int since = 0;     // the pending edit it came from
        bool copy = false; // a copy by Import, its detail rows with it
    };
    // A pending insert judged stored, waiting for its row to be found.
    struct Inserted {
        std::string table;
        Pending edit;
    };
    using PendingEdits = std::map<std::string, std::optional<Pending>>;

    // oracle.cpp: what was stored.
    std::string followPending(const Step& step, std::vector<Inserted>& inserted);
    std::string takeWrite(const Step& step, const std::string& table, const Write& w,
                          std::optional<Pending>& p, bool edits);
    bool changedSinceRead(const std::string& table, const Pending& pending) const;
    std::vector<std::string> conflictedEdits(const Step& step) const;
    std::string conflictOutcome(const Step& step, const std::string& conflicted) const;
    std::string endPending(const Step& step, const std::string& table, const Pending& p,
                           bool declined, std::vector<Inserted>& inserted);
    std::string newRows(const Step& step, const Catalogue& actual,
                        const std::vector<Inserted>& inserted);
    std::string copies(const Step& step, const Catalogue& actual, std::vector<Key> fresh);
    std::vector<std::string> importQuestions(const std::vector<Key>& range) const;
    // How many stored descriptions name the teaching form, and how many
    // more an untold write may have stored.
    long long formUses(Key form) const;
    long long untoldFormUses(Key form) const;
    std::string goneRows(const Step& step, const Catalogue& actual);
    std::string compare(const Catalogue& actual);
    void noteUntold(const Step& step);
    // Takes into the account a row the database holds that an untold write
    // explains: true when one did.
    bool landUntold(const std::string& table, Key key, const Row& row);

    // oracle_history.cpp: the history of every stored change.
    void startHistory(const Catalogue& start);
    std::string checkHistory(const Catalogue& actual);

    // oracle_rights.cpp: whose descriptions may be changed.
    bool restricted() const { return institutes_.has_value(); }
    bool allowedInstitute(const Value& institute) const;
    // The description a row of `table` belongs to, as the account has it.
    std::optional<Key> descriptionOf(const std::string& table, Key key) const;
    bool foreignDescription(std::optional<Key> description) const;
    // Whether storing the pending edit would change a description that is
    // not the keeper's, or take one from him.
    bool foreign(const std::string& table, const Pending& p) const;

    // oracle_messages.cpp: every box must have a cause.
    std::string checkBoxes(const Step& step) const;
    std::string causeOf(const Step& step, const Box& box) const;
    bool refusedValuePending(const Step& step, const std::string& column,
                             const std::string& value) const;
    std::string checkSequence(const Step& step) const;

    // oracle_view.cpp: what the windows show.
    std::string checkControls() const;
    std::string checkLookups() const;
    std::string checkStoredRows() const;
    std::string checkDetails() const;
    std::string checkList(const Step& step) const;
    std::string checkPrint(const Step& step) const;
    // oracle_reach.cpp: the description in reach.
    std::string checkReadOnly() const;
    std::string checkNewDescription(const Step& step) const;
    // "" when `value`, held by the current row's field, is what the account
    // expects there, else what differs.
    std::string judgeField(const std::string& table, const std::string& column,
                           const Value& value, const std::string& where) const;
    std::string lookupText(const std::string& column, const Value& key,
                           const Value& language) const;

    std::string explainMarkers(const Value& value) const;

    test_support::PrivateServer& server_;
    Catalogue catalogue_;
    PendingEdits pending_;
    PendingEdits pendingBefore_; // as the step found them
    std::map<std::string, std::string> markers_;
    std::vector<std::string> endedThisStep_;
    // The edits the step's conflict questions were about, as the step found
    // them (a "Mine" stores the edit, and its row then holds what it sent).
    std::vector<std::string> conflictedThisStep_;
    std::vector<std::pair<std::string, std::optional<Key>>> storedThisStep_;
    std::optional<std::set<long long>> institutes_;
    std::vector<Untold> untold_;
    std::set<Key> landedCopies_;
    Stored stored_;
    // Units, languages and staff by key, as the lookups show them (the staff
    // lookup puts its delimiter and a space between the names); they never change.
    std::map<std::string, std::map<Key, std::string>> names_;
    const Catalogue* actual_ = nullptr; // the database after the step being judged
    // The description and detail tables as their history gives them, and
    // the last history row taken into it.
    std::map<std::string, std::map<Key, Row>> replayed_;
    long long historySeen_ = 0;
};

} // namespace model
