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

// Keeps its own account of what the catalogue must hold and judges the
// program after every step: the database, the controls, the detail lists
// and the messages. A judgement is "" when all is well, else what differed.
class Oracle {
public:
    Oracle(test_support::PrivateServer& server, Catalogue start);

    // The second client writes through this, so the account includes it.
    Catalogue& catalogue() { return catalogue_; }
    // Notes where a typed marker came from, for the messages.
    void noteMarker(const std::string& marker, const std::string& origin);

    // Pending edits that the step ended are judged stored or declined
    // first; then the database, the controls and the rest.
    std::string judge(const Step& step);

    bool dictionaryPending() const;

private:
    struct Pending {
        bool insert = false;
        std::optional<Key> key;    // the row edited
        std::optional<Key> master; // the description a new detail row belongs to
        std::map<std::string, Write> typed;
        bool modified = false;
        int since = 0;
    };
    // A pending insert judged stored, waiting for its row to be found.
    struct Stored {
        std::string table;
        Pending edit;
    };

    std::string followPending(const Step& step, std::vector<Stored>& inserted);
    bool changedSinceRead(const std::string& table, const Pending& pending) const;
    std::string refusedWithoutCause(const Step& step, const std::string& table,
                                    const Pending& p) const;
    std::string endPending(const Step& step, const std::string& table, const Pending& p,
                           bool declined, std::vector<Stored>& inserted);
    std::string newRows(const Step& step, const Catalogue& actual,
                        const std::vector<Stored>& inserted);
    std::string copies(const Step& step, const Catalogue& actual, std::vector<Key> fresh);
    std::string goneRows(const Step& step, const Catalogue& actual);
    std::string compare(const Catalogue& actual) const;
    std::string checkControls() const;
    std::string checkDetails() const;
    std::string checkMessages(const Step& step, const std::vector<std::string>& ended) const;
    std::string explainMarkers(const Value& value) const;

    test_support::PrivateServer& server_;
    Catalogue catalogue_;
    std::map<std::string, std::optional<Pending>> pending_;
    std::map<std::string, std::string> markers_;
    // Per control: the row token and text last typed into it.
    std::map<std::string, std::pair<std::string, std::string>> typedInto_;
    std::vector<std::string> endedThisStep_;
    std::vector<std::string> storedThisStep_;
    std::set<std::string> modifiedBefore_; // tables with a changed pending edit before the step
    const Catalogue* actual_ = nullptr;    // the database after the step being judged
};

} // namespace model
